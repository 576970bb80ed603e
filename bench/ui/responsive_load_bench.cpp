// A Home load of the demo world's 200-tweet page while the service answers every request
// 50 ms late, with the requests off the input thread: how long a key typed into the composer
// waits for its change hook meanwhile, and when the page's text and its last picture show,
// with an empty picture cache (cold) beside one holding every picture (warm).

#include <QApplication>
#include <QCoreApplication>
#include <QInputDevice>
#include <QKeyEvent>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/ui/local_service.h"
#include "connection/background_requests.h"
#include "connection/input_level.h"
#include "connection/picture_requests.h"
#include "toolkit/application.h"
#include "toolkit/editor.h"
#include "toolkit/group.h"
#include "toolkit/lamp.h"
#include "toolkit/scroll_area.h"
#include "toolkit/spacer.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"
#include "ui/shell.h"
#include "ui/timeline_selection.h"
#include "ui/timeline_view.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPageSize = 200;
constexpr int kLatencyMs = 50;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Stage {
    std::unique_ptr<LocalService> service;
    std::string workDir;
    std::unique_ptr<tk::Toolkit> toolkit;
    std::unique_ptr<tk::Application> application;
    tk::Window* window = nullptr;
    tk::Group* content = nullptr;
    tk::Editor* composer = nullptr;
    std::unique_ptr<tk::EditorClass> editorClass;
    std::string error;

    bool ready() const { return error.empty(); }
};

void buildWindow(Stage& stage) {
    stage.application = std::make_unique<tk::Application>();
    stage.window = &stage.application->adopt(std::make_unique<tk::Window>());
    tk::Group& root = stage.window->setRoot(std::make_unique<tk::Group>());
    tk::EditorHooks hooks;
    hooks.setup = [](tk::Editor& editor) {
        editor.setColourMap(tk::kStandardPens);
        return true;
    };
    stage.editorClass = std::make_unique<tk::EditorClass>(hooks);
    stage.composer = &root.add(stage.editorClass->create());
    tk::ScrollArea& area = root.addNew<tk::ScrollArea>();
    stage.content = &area.content().addNew<tk::Group>();
    stage.content->addNew<tk::Spacer>();
    tk::Lamp& lamp = root.addNew<tk::Lamp>();
    stage.window->open();
    stage.window->qwidget()->resize(640, 900);

    Shell filled;
    filled.settings.tweetsPerPage = kPageSize;
    filled.settings.cacheDir = stage.workDir + "/cache/";
    filled.application = stage.application.get();
    filled.editorClass = stage.editorClass.get();
    filled.parts.content = stage.content;
    filled.parts.lamp = &lamp;
    filled.parts.composer = stage.composer;
    filled.parts.window = stage.window;
    setShell(filled);
    markInputThread();
    tk::Application* application = stage.application.get();
    setInputLevelPoster(
        [application](std::function<void()> call) { application->postFromAnyThread(call); });
}

Stage& stage() {
    static Stage instance = [] {
        Stage s;
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("Charset", "UTF-8", 1);
        std::string pattern = (fs::temp_directory_path() / "quillon-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            s.error = "no temporary directory";
            return s;
        }
        s.workDir = pattern;
        setenv("XDG_CONFIG_HOME", (s.workDir + "/config").c_str(), 1);
        fs::create_directory(s.workDir + "/cache");
        fs::copy(fs::path(QUILLON_SOURCE_DIR) / "icons", fs::path(s.workDir) / "icons");
        if (chdir(s.workDir.c_str()) != 0) {
            s.error = "cannot enter the working directory";
            return s;
        }
        s.service = std::make_unique<LocalService>(
            demoWorldFile(), std::vector<std::string>{"--latency-ms", std::to_string(kLatencyMs)});
        if (!s.service->started()) {
            s.error = "the local service did not start";
            return s;
        }
        if (!signInAs(*s.service, "ann", s.error)) {
            return s;
        }
        const char* argv[] = {"bench_responsive_load"};
        s.toolkit = tk::Toolkit::open(1, argv);
        if (s.toolkit == nullptr) {
            s.error = "the toolkit did not open";
            return s;
        }
        buildWindow(s);
        setTimelineKind(kTimelineHome);
        return s;
    }();
    return instance;
}

bool ready(benchmark::State& state) {
    if (!stage().ready()) {
        state.SkipWithError(stage().error.c_str());
        return false;
    }
    return true;
}

void emptyPictureCache() {
    const fs::path cache = fs::path(stage().workDir) / "cache";
    fs::remove_all(cache);
    fs::create_directory(cache);
}

// Runs the input loop as the program does until `done` holds.
template <typename Done>
void runUntil(Done done) {
    tk::Application& application = *stage().application;
    while (!done()) {
        application.waitForInput();
        application.processInput();
    }
}

struct LoadTimes {
    double text = 0;         // the load started to the page's views in place
    double lastPicture = 0;  // the load started to the last picture in place
};

// One Home load through the views, from the press to the last picture.
LoadTimes timedHomeLoad() {
    LoadTimes times;
    const Clock::time_point start = Clock::now();
    loadTimeLine(kFirstPage);
    runUntil([] { return !timelineLoadInFlight(); });
    times.text = millisecondsSince(start);
    runUntil([] { return !picturesInFlight(); });
    times.lastPicture = millisecondsSince(start);
    return times;
}

void BM_ColdBesideWarmHome(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    // A round first that is not counted: the first cold load pays what happens once in a
    // process (fonts, Qt's first uses) and in the service (each picture drawn once).
    emptyPictureCache();
    timedHomeLoad();
    timedHomeLoad();
    LoadTimes cold;
    LoadTimes warm;
    int rounds = 0;
    for (auto _ : state) {
        emptyPictureCache();
        const LoadTimes c = timedHomeLoad();
        const LoadTimes w = timedHomeLoad();
        cold.text += c.text;
        cold.lastPicture += c.lastPicture;
        warm.text += w.text;
        warm.lastPicture += w.lastPicture;
        ++rounds;
    }
    const double n = rounds > 0 ? rounds : 1;
    state.counters["cold_text_ms"] = cold.text / n;
    state.counters["cold_last_picture_ms"] = cold.lastPicture / n;
    state.counters["warm_text_ms"] = warm.text / n;
    state.counters["warm_last_picture_ms"] = warm.lastPicture / n;
    std::printf(
        "\nHome of %d tweets asked for, every answer %d ms late (mean of %d rounds, ms):\n"
        "  cold: text %.1f, last picture %.1f\n"
        "  warm: text %.1f, last picture %.1f\n"
        "  cold text / warm load = %.2f (target 1.20)\n"
        "  cold last picture - warm load = %.1f = %.1f answer latencies (target 15)\n",
        kPageSize, kLatencyMs, rounds, cold.text / n, cold.lastPicture / n, warm.text / n,
        warm.lastPicture / n, cold.text / warm.lastPicture,
        (cold.lastPicture - warm.lastPicture) / n,
        (cold.lastPicture - warm.lastPicture) / n / kLatencyMs);
}
BENCHMARK(BM_ColdBesideWarmHome)->Unit(benchmark::kMillisecond)->Iterations(5);

// Keys typed into the composer every 10 ms by a typist of its own, while a cold Home load
// runs; each key's wait from its arrival in the window system's queue to the change hook.
void BM_InputLatencyDuringColdHome(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    tk::Editor& composer = *stage().composer;
    QWidget* target = composer.qwidget();
    std::mutex mutex;
    std::deque<Clock::time_point> typed;
    std::vector<double> waits;
    composer.setOnChanged([&] {
        const Clock::time_point now = Clock::now();
        {
            const std::lock_guard<std::mutex> lock(mutex);
            while (!typed.empty()) {
                waits.push_back(
                    std::chrono::duration<double, std::milli>(now - typed.front()).count());
                typed.pop_front();
            }
        }
        composer.clearChanged();
    });
    stage().window->setActiveObject(&composer);
    // A key event asks for the keyboard device, which Qt makes on first use as a child of the
    // application: made here, on the input thread, not by the first key the typist posts.
    QInputDevice::primaryKeyboard();
    for (auto _ : state) {
        emptyPictureCache();
        std::atomic<bool> typing{true};
        std::thread typist([&] {
            while (typing) {
                {
                    const std::lock_guard<std::mutex> lock(mutex);
                    typed.push_back(Clock::now());
                    QCoreApplication::postEvent(
                        target, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        loadTimeLine(kFirstPage);
        runUntil([] { return !timelineLoadInFlight() && !picturesInFlight(); });
        typing = false;
        typist.join();
        // The last keys arrive.
        runUntil([&] {
            const std::lock_guard<std::mutex> lock(mutex);
            return typed.empty();
        });
        composer.setContents("");
    }
    std::sort(waits.begin(), waits.end());
    auto percentile = [&](double p) {
        return waits.empty()
                   ? 0.0
                   : waits[std::min(waits.size() - 1, static_cast<std::size_t>(p * waits.size()))];
    };
    state.counters["keys"] = static_cast<double>(waits.size());
    state.counters["p50_ms"] = percentile(0.50);
    state.counters["p99_ms"] = percentile(0.99);
    state.counters["max_ms"] = waits.empty() ? 0.0 : waits.back();
    std::printf(
        "\nA key typed into the composer during a cold Home load, to its change hook "
        "(%zu keys): p50 %.1f ms, p99 %.1f ms (target 50), max %.1f ms\n",
        waits.size(), percentile(0.50), percentile(0.99), waits.empty() ? 0.0 : waits.back());
}
BENCHMARK(BM_InputLatencyDuringColdHome)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (stage().ready()) {
        stopBackgroundRequests();
        setInputLevelPoster(nullptr);
        clearTweets();
        resetShell();
        stage().application.reset();
        stage().toolkit.reset();
    }
    return 0;
}
