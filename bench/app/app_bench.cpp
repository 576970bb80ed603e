// Start-up of the program against the local service beside a minimal Qt program, and the
// composer's change hook beside one bare export of the editor's text.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/account_dialogs.h"
#include "bench/app/demo_service.h"
#include "toolkit/application.h"
#include "toolkit/editor.h"
#include "toolkit/gauge.h"
#include "toolkit/group.h"
#include "toolkit/lamp.h"
#include "toolkit/text.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"
#include "ui/composer.h"
#include "ui/composer_class.h"
#include "ui/shell.h"

namespace {

DemoService* g_service = nullptr;
std::string g_workDir;

struct StartUpTimes {
    double toShown = 0;     // seconds of wall time from start to the "shown" line
    double cpuInChild = 0;  // seconds of processor time the child used in its whole life
};

// Starts `program` in the working folder and times it to its "shown" line; the program's own
// ending counts only in its processor time, which a loaded machine does not inflate.
StartUpTimes timeStartUp(const char* program, const char* argument = nullptr) {
    int out[2];
    if (pipe(out) != 0) {
        return {};
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        if (chdir(g_workDir.c_str()) != 0) {
            _exit(126);
        }
        execl(program, program, argument, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    StartUpTimes times;
    std::string received;
    char buffer[64];
    ssize_t got = 0;
    while (received.find("shown\n") == std::string::npos &&
           (got = read(out[0], buffer, sizeof buffer)) > 0) {
        received.append(buffer, static_cast<std::size_t>(got));
    }
    const auto shown = std::chrono::steady_clock::now();
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    times.toShown = std::chrono::duration<double>(shown - start).count();
    times.cpuInChild = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (received.find("shown\n") == std::string::npos) {
        std::fprintf(stderr, "%s did not show its window\n", program);
        std::exit(EXIT_FAILURE);
    }
    return times;
}

void timeStartUps(benchmark::State& state, const char* program, const char* argument = nullptr) {
    double cpu = 0;
    for (auto _ : state) {
        const StartUpTimes times = timeStartUp(program, argument);
        state.SetIterationTime(times.toShown);
        cpu += times.cpuInChild;
    }
    state.counters["child_cpu_ms"] =
        benchmark::Counter(cpu * 1000 / static_cast<double>(state.iterations()));
}

void BM_StartUp_QuillonConnected(benchmark::State& state) {
    timeStartUps(state, STARTUP_CHILD_QUILLON);
}
BENCHMARK(BM_StartUp_QuillonConnected)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The same until the start's Home page (20 tweets, pictures cached) is in place.
void BM_StartUp_QuillonHomeShown(benchmark::State& state) {
    setenv("STARTUP_UNTIL_HOME", "1", 1);
    timeStartUps(state, STARTUP_CHILD_QUILLON);
    unsetenv("STARTUP_UNTIL_HOME");
}
BENCHMARK(BM_StartUp_QuillonHomeShown)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_StartUp_PlainQtWindow(benchmark::State& state) {
    timeStartUps(state, STARTUP_CHILD_PLAIN_QT);
}
BENCHMARK(BM_StartUp_PlainQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The same with one line of text in the window: the fonts are loaded, as any window with text
// needs them.
void BM_StartUp_PlainQtWindowWithLabel(benchmark::State& state) {
    timeStartUps(state, STARTUP_CHILD_PLAIN_QT, "label");
}
BENCHMARK(BM_StartUp_PlainQtWindowWithLabel)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The composer in a shown window with the status bar's gauge and lamp.
struct ComposerWindow {
    std::unique_ptr<tk::EditorClass> editorClass = createComposerClass();
    tk::Application application;
    tk::Window* window = nullptr;
    tk::Editor* composer = nullptr;

    ComposerWindow() {
        // The program's other windows, as start-up makes them.
        createAccountDialogs(application);
        auto made = std::make_unique<tk::Window>();
        tk::Group& root = made->setRoot(std::make_unique<tk::Group>());
        composer = &root.add(editorClass->create());
        composer->setRows(4);
        tk::Group& bar = root.addNew<tk::Group>(tk::Orientation::Horizontal);
        Shell filledIn;
        filledIn.parts.lamp = &bar.addNew<tk::Lamp>();
        filledIn.parts.gauge = &bar.addNew<tk::Gauge>();
        filledIn.parts.charactersLeft = &bar.addNew<tk::Text>();
        filledIn.application = &application;
        window = &application.adopt(std::move(made));
        window->open();
        setShell(filledIn);
        wireComposer(*composer);
        // Typed, as the user's text is: the editor then exports from its document.
        composer->type(std::string(280, 'a'));
    }
    ~ComposerWindow() { resetShell(); }
};

void BM_Composer_ChangeHook280Bytes(benchmark::State& state) {
    ComposerWindow w;
    for (auto _ : state) {
        textChangedHook(*w.composer);
    }
}
BENCHMARK(BM_Composer_ChangeHook280Bytes)->Unit(benchmark::kMicrosecond);

// Two keystrokes a round, each with the hook: one letter typed (281 bytes), then undone.
void BM_Composer_TwoKeystrokesWithHook(benchmark::State& state) {
    ComposerWindow w;
    for (auto _ : state) {
        w.composer->type("b");
        w.composer->undo();
    }
}
BENCHMARK(BM_Composer_TwoKeystrokesWithHook)->Unit(benchmark::kMicrosecond);

void BM_Composer_BareExport280Bytes(benchmark::State& state) {
    ComposerWindow w;
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.composer->contents());
    }
}
BENCHMARK(BM_Composer_BareExport280Bytes)->Unit(benchmark::kMicrosecond);

// The program's icon beside the child, and a working folder with the account file.
void prepareStartUp(const DemoService& service) {
    char pattern[] = "/tmp/quillon-bench-app-XXXXXX";
    g_workDir = mkdtemp(pattern);
    std::ofstream(g_workDir + "/keys.dat") << service.accountLine();
    std::filesystem::permissions(g_workDir + "/keys.dat", std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_write);
    std::ofstream(std::string(STARTUP_CHILD_QUILLON) + ".conf")
        << "ACCOUNT=ann\nTWEETS_PER_PAGE=20\nCACHE=" << g_workDir << "/\n";
    service.exportSettings();
    setenv("XDG_CONFIG_HOME", (g_workDir + "/config").c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
    // Both programs of the start-up pair and the composer run on the same offscreen platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv("Charset");
    DemoService service;
    if (!service.started()) {
        std::fprintf(stderr, "The local service did not start.\n");
        return EXIT_FAILURE;
    }
    g_service = &service;
    prepareStartUp(service);

    const char* toolkitArguments[] = {"bench_app"};
    std::unique_ptr<tk::Toolkit> toolkit = tk::Toolkit::open(1, toolkitArguments);
    if (toolkit == nullptr) {
        std::fprintf(stderr, "The toolkit did not open.\n");
        return EXIT_FAILURE;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::error_code ignored;
    std::filesystem::remove(std::string(STARTUP_CHILD_QUILLON) + ".conf", ignored);
    std::filesystem::remove_all(g_workDir, ignored);
    return 0;
}
