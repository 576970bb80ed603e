// The live timeline's look for what is new, against the local service with the demo world:
// one with nothing new (processor time in the program, bytes on the wire); a thousand in a row
// while tweets arrive (resident memory); and the way from a refresh's answer to the count on
// the toolbar and the notification on a session bus of its own.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/ui/local_service.h"
#include "connection/input_level.h"
#include "connection/refresh_requests.h"
#include "tests/support/session_bus.h"
#include "toolkit/application.h"
#include "toolkit/button_bar.h"
#include "toolkit/group.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"
#include "ui/live_state.h"
#include "ui/live_timeline.h"
#include "ui/shell.h"

namespace fs = std::filesystem;

namespace {

// Toolbar button ids. The same values go into LiveSettings, and the mentions label is checked
// against them later.
constexpr int kHomeButton = 2;
constexpr int kMentionsButton = 5;

// statm's second field is the count of resident pages, converted to KiB by page size / 1024. For
// example, 4096-byte pages give 4 KiB per page.
long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The service with ann signed in, a window with the toolbar's two counting buttons, a session
// bus with a notification service on it, and the live timeline started on them.
struct Stage {
    std::unique_ptr<LocalService> service;
    std::string workDir;
    std::unique_ptr<PrivateSessionBus> bus;
    std::unique_ptr<NotificationRecorder> recorder;
    std::unique_ptr<tk::Toolkit> toolkit;
    std::unique_ptr<tk::Application> application;
    tk::ButtonBar* toolbar = nullptr;
    // Number of tweets posted so far. It numbers the texts and picks every third as a mention.
    int posted = 0;
    // Empty when every step of setup succeeded, otherwise the reason of the step that failed.
    std::string error;

    bool ready() const { return error.empty(); }
};

Stage& stage() {
    // Built once, on the first call from a benchmark or from main. A failing step sets error and
    // returns early, and the members after it stay empty.
    static Stage s = [] {
        Stage s;
        // Overwrites any setting, so windows need no display.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::string pattern = (fs::temp_directory_path() / "quillon-bench-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so pattern becomes the created directory's path.
        if (mkdtemp(pattern.data()) == nullptr) {
            s.error = "no temporary directory";
            return s;
        }
        s.workDir = pattern;
        // Configuration and temporary files go into the work directory, which main removes at the
        // end.
        setenv("XDG_CONFIG_HOME", (s.workDir + "/config").c_str(), 1);
        setenv("TMPDIR", s.workDir.c_str(), 1);
        if (chdir(s.workDir.c_str()) != 0) {
            s.error = "cannot enter the temporary directory";
            return s;
        }
        s.service = std::make_unique<LocalService>(demoWorldFile());
        if (!s.service->started()) {
            s.error = "the local service did not start";
            return s;
        }
        s.bus = std::make_unique<PrivateSessionBus>();
        s.recorder = std::make_unique<NotificationRecorder>();
        // Either failure stops setup; both error texts are joined into one.
        if (!s.bus->started() || !s.recorder->started()) {
            s.error = s.bus->error() + s.recorder->error();
            return s;
        }
        const char* argv[] = {"bench_live_refresh"};
        s.toolkit = tk::Toolkit::open(1, argv);
        if (!s.toolkit) {
            s.error = tk::Toolkit::openFailure();
            return s;
        }
        // Marks the current thread as the input thread before sign-in and before any live work
        // starts.
        markInputThread();
        if (!signInAs(*s.service, "ann", s.error)) {
            return s;
        }
        s.application = std::make_unique<tk::Application>();
        tk::Window& window = s.application->adopt(std::make_unique<tk::Window>());
        tk::Group& root = window.setRoot(std::make_unique<tk::Group>());
        s.toolbar = &root.addNew<tk::ButtonBar>();
        s.toolbar->addButton({kMentionsButton, -1, "_Mentions", "View tweets mentioning you."});
        s.toolbar->addButton({kHomeButton, -1, "_Home", "Go to first page."});
        window.open();
        // The shell is set before startLiveTimeline is called.
        Shell shell;
        shell.application = s.application.get();
        shell.parts.window = &window;
        shell.parts.toolbar = s.toolbar;
        setShell(shell);
        LiveSettings live;
        live.refreshSeconds = 120;
        live.notify = true;
        live.homeButton = kHomeButton;
        live.mentionsButton = kMentionsButton;
        startLiveTimeline(std::move(live));
        // The first look tells where Home and the mentions stand; the second is news.
        refreshNow();
        return s;
    }();
    return s;
}

// Lets the input loop take what has come (the notification service's answers).
void settle(Stage& s) {
    while (liveWorkInFlight()) {
        s.application->processInput();
        if (liveWorkInFlight()) {
            s.application->waitForInput();
        }
    }
    s.application->processInput();
}

// A tweet by another user, every third a mention of ann.
bool postTweet(Stage& s) {
    // For example, posts 1 and 2 are plain, and post 3 starts with @ann.
    const int number = ++s.posted;
    const std::string text =
        (number % 3 == 0 ? "@ann " : "") + std::string("Bench note ") + std::to_string(number);
    // The text is placed into the JSON unescaped. It holds only letters, digits, spaces and @.
    return s.service->control("/_sim/post", "{\"user\":\"bob\",\"text\":\"" + text + "\"}");
}

// Asks for both timelines from the newest ids ann has seen, so with nothing posted both answers
// are empty.
RefreshAsk sinceTheNewestSeen() {
    const AccountLive& ann = liveState().accounts["ann"];
    RefreshAsk ask;
    ask.home = true;
    ask.homeSince = std::to_string(ann.home.newestSeen);
    ask.mentions = true;
    ask.mentionsSince = std::to_string(ann.mentions.newestSeen);
    return ask;
}

void BM_RefreshWithNothingNew(benchmark::State& state) {
    Stage& s = stage();
    if (!s.ready()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    const RefreshAsk ask = sinceTheNewestSeen();
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
    std::uint64_t tweets = 0;
    for (auto _ : state) {
        // The callback sums the bytes and tweets and then hands the result on as a real refresh's
        // answer would be.
        startRefresh(ask, [&](const RefreshResult& result) {
            sent += result.bytesSent;
            received += result.bytesReceived;
            tweets += result.home.tweets.size() + result.mentions.tweets.size();
            takeRefreshResult(result);
        });
    }
    // Bytes are averaged per refresh. new_tweets is a total, expected to be 0.
    const auto refreshes = static_cast<double>(state.iterations());
    state.counters["http_bytes_sent"] = static_cast<double>(sent) / refreshes;
    state.counters["http_bytes_received"] = static_cast<double>(received) / refreshes;
    state.counters["new_tweets"] = static_cast<double>(tweets);
}
// Counts processor time of all the program's threads, not only this one.
BENCHMARK(BM_RefreshWithNothingNew)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_ThousandRefreshesResidentMemory(benchmark::State& state) {
    Stage& s = stage();
    if (!s.ready()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    constexpr int kRefreshes = 1000;
    for (auto _ : state) {
        std::vector<long> resident;
        // Runs i up to 1000 so the last sample is taken before the break. Samples fall at 0, 250,
        // 500, 750 and 1000, five in all.
        for (int i = 0; i <= kRefreshes; ++i) {
            if (i % 250 == 0) {
                resident.push_back(residentKilobytes());
            }
            if (i == kRefreshes) {
                break;
            }
            // One tweet every ten refreshes, so 100 in all, and every third of them is a mention.
            if (i % 10 == 0 && !postTweet(s)) {
                state.SkipWithError("the service took no tweet");
                return;
            }
            refreshNow();
            settle(s);
        }
        for (std::size_t at = 0; at < resident.size(); ++at) {
            state.counters["rss_kib_after_" + std::to_string(at * 250)] =
                static_cast<double>(resident[at]);
        }
        // Growth from the first sample to the last.
        state.counters["rss_growth_kib"] = static_cast<double>(resident.back() - resident.front());
    }
    const AccountLive& ann = liveState().accounts["ann"];
    state.counters["home_waiting"] = static_cast<double>(ann.home.waiting.size());
    state.counters["notifications"] = static_cast<double>(s.recorder->notifications().size());
}
// A single iteration; the thousand refreshes are the measured work.
BENCHMARK(BM_ThousandRefreshesResidentMemory)->Iterations(1)->Unit(benchmark::kSecond);

void BM_AnswerToCountAndNotification(benchmark::State& state) {
    Stage& s = stage();
    if (!s.ready()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    double toCount = 0;
    double toAnswer = 0;
    bool counted = true;
    for (auto _ : state) {
        // A refresh's answer with one new mention by bob, the mentions shown before it.
        AccountLive& ann = liveState().accounts["ann"];
        // Resets what is waiting, so every iteration starts with nothing waiting and the label
        // should read exactly one.
        ann.mentions.waiting.clear();
        ann.mentions.overflow = false;
        RefreshResult result;
        result.account = "ann";
        result.mentions.asked = true;
        result.mentions.answered = true;
        result.mentions.status = 200;
        result.mentions.sinceId = std::to_string(ann.mentions.newestSeen);
        NewTweet mention;
        // One past the newest seen, so it counts as new.
        mention.id = ann.mentions.newestSeen + 1;
        mention.authorScreenName = "bob";
        mention.text = "@ann Tea &amp; cake at four?";
        result.mentions.tweets.push_back(mention);

        const auto start = std::chrono::steady_clock::now();
        // shown − start covers takeRefreshResult alone: the count change and the notification call
        // sent. answered − start adds settle, up to taking the notification service's answer.
        takeRefreshResult(result);
        const auto shown = std::chrono::steady_clock::now();
        settle(s);
        const auto answered = std::chrono::steady_clock::now();

        // Checked on every iteration; a single miss marks the whole run.
        counted = counted && s.toolbar->buttonLabel(kMentionsButton) == "_Mentions (1)";
        toCount += std::chrono::duration<double, std::milli>(shown - start).count();
        toAnswer += std::chrono::duration<double, std::milli>(answered - start).count();
        // Manual time makes the reported time the full path to the service's answer.
        state.SetIterationTime(std::chrono::duration<double>(answered - start).count());
    }
    if (!counted) {
        state.SkipWithError("the count did not change");
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["ms_to_count_and_call_sent"] = toCount / n;
    state.counters["ms_to_service_answer"] = toAnswer / n;
}
BENCHMARK(BM_AnswerToCountAndNotification)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Builds the stage if no benchmark did. The timeline is stopped and the shell reset before the
    // application and toolkit are destroyed.
    Stage& s = stage();
    if (s.application) {
        stopLiveTimeline();
        resetShell();
        s.application.reset();
        s.toolkit.reset();
    }
    // Removes the work directory that the configuration and temporary files were sent into.
    if (!s.workDir.empty()) {
        std::error_code ignored;
        fs::remove_all(s.workDir, ignored);
    }
    return 0;
}
