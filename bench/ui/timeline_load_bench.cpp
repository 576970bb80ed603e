// One Home load of a 200-tweet page of the demo world with every picture cached, through the
// timeline view and the toolkit, split into its phases; beside the same widget tree built with
// Qt Widgets alone, apart and interleaved. Then the resident size after 5 and after 100 loads.

#include <QApplication>
#include <QCoreApplication>
#include <QLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/ui/local_service.h"
#include "bench/ui/plain_qt_timeline.h"
#include "connection/page_functions.h"
#include "connection/timeline_functions.h"
#include "text/charset.h"
#include "text/display_strings.h"
#include "toolkit/application.h"
#include "toolkit/editor.h"
#include "toolkit/group.h"
#include "toolkit/lamp.h"
#include "toolkit/scroll_area.h"
#include "toolkit/spacer.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"
#include "ui/image_cache.h"
#include "ui/replaced_tweet.h"
#include "ui/shell.h"
#include "ui/shown_tweets.h"
#include "ui/timeline_selection.h"
#include "ui/timeline_view.h"
#include "ui/tweet_view.h"
#include "ui/tweet_view_name.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPageSize = 200;
// The tweets of the page as the service sends it: it takes deleted tweets and those the
// account may not see out of the 200 it cut, so the page can be shorter.
int g_shownTweets = 0;

// Milliseconds per phase, wall clock and this process's processor time, summed over the
// iterations of each benchmark. On a machine shared with other work the processor time shows
// the program's own cost; the fetch's includes none of the service's.
struct PhaseTimes {
    double total = 0;
    double processor = 0;
    long count = 0;
    double mean() const { return count > 0 ? total / static_cast<double>(count) : 0; }
    double processorMean() const { return count > 0 ? processor / static_cast<double>(count) : 0; }
};
std::map<std::string, PhaseTimes>& phases() {
    static std::map<std::string, PhaseTimes> all;
    return all;
}

double processorMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

class Stopwatch {
public:
    Stopwatch() : m_start(std::chrono::steady_clock::now()), m_processor(processorMilliseconds()) {}
    double milliseconds() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start)
            .count();
    }
    double processor() const { return processorMilliseconds() - m_processor; }

private:
    std::chrono::steady_clock::time_point m_start;
    double m_processor;
};

void record(benchmark::State& state, const std::string& phase, const Stopwatch& watch) {
    const double milliseconds = watch.milliseconds();
    const double processor = watch.processor();
    state.SetIterationTime(milliseconds / 1000.0);
    PhaseTimes& times = phases()[phase];
    times.total += milliseconds;
    times.processor += processor;
    ++times.count;
}

// Lets Qt show what was added and lay the windows out.
void settle() {
    for (int pass = 0; pass < 2; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Everything the loads need: the service with the demo world, ann signed in, a working
// directory with the icons and the picture cache, the toolkit's window with a content group,
// and a plain Qt window for the yardstick.
struct Stage {
    std::unique_ptr<LocalService> service;
    std::string workDir;
    std::unique_ptr<tk::Toolkit> toolkit;
    std::unique_ptr<tk::Application> application;
    tk::Window* window = nullptr;
    tk::Group* content = nullptr;
    std::unique_ptr<tk::EditorClass> editorClass;
    std::unique_ptr<QScrollArea> plainWindow;
    QVBoxLayout* plainContent = nullptr;
    std::vector<PlainTweet> plainTweets;
    std::string error;

    bool ready() const { return error.empty(); }
};

void buildWindows(Stage& stage) {
    stage.application = std::make_unique<tk::Application>();
    stage.window = &stage.application->adopt(std::make_unique<tk::Window>());
    tk::Group& root = stage.window->setRoot(std::make_unique<tk::Group>());
    tk::ScrollArea& area = root.addNew<tk::ScrollArea>();
    stage.content = &area.content().addNew<tk::Group>();
    stage.content->addNew<tk::Spacer>();
    tk::Lamp& lamp = root.addNew<tk::Lamp>();
    stage.window->open();
    stage.window->qwidget()->resize(640, 900);
    tk::EditorHooks hooks;
    hooks.setup = [](tk::Editor& editor) {
        editor.setColourMap(tk::kStandardPens);
        return true;
    };
    stage.editorClass = std::make_unique<tk::EditorClass>(hooks);

    Shell filled;
    filled.settings.tweetsPerPage = kPageSize;
    filled.settings.cacheDir = stage.workDir + "/cache/";
    filled.application = stage.application.get();
    filled.parts.content = stage.content;
    filled.parts.lamp = &lamp;
    filled.editorClass = stage.editorClass.get();
    setShell(filled);

    stage.plainWindow = std::make_unique<QScrollArea>();
    stage.plainWindow->setWidgetResizable(true);
    auto* inner = new QWidget;
    stage.plainContent = new QVBoxLayout(inner);
    // As the toolkit's content group: no margins, its spacing, the views at the top.
    stage.plainContent->setContentsMargins(0, 0, 0, 0);
    stage.plainContent->setSpacing(4);
    stage.plainContent->setAlignment(Qt::AlignTop);
    stage.plainWindow->setWidget(inner);
    stage.plainWindow->resize(640, 900);
    stage.plainWindow->show();
}

std::vector<PlainButton> plainButtons(int index) {
    std::vector<PlainButton> buttons;
    const ShownTweet* shown = shownTweetAt(index);
    if (shown == nullptr) {
        return buttons;
    }
    for (const tk::BarButton& button : tweetButtons(*shown)) {
        buttons.push_back(
            {button.image, button.label, button.help, button.name, button.hidden, button.disabled});
    }
    return buttons;
}

// The texts and files of the page as the plain build takes them, prepared beforehand: the
// same texts, pictures and buttons as the views of the first load show.
void preparePlainTweets(Stage& stage) {
    const std::string cacheDir = stage.workDir + "/cache/";
    for (int index = 0; index < g_shownTweets; ++index) {
        const auto i = static_cast<std::uint32_t>(index);
        PlainTweet tweet;
        tweet.date = getTweetDate(i) != nullptr ? getTweetDate(i) : "";
        const char* retweetedName = getRetweetedName(i);
        tweet.nameLine = retweetedName != nullptr && *retweetedName != '\0'
                             ? retweetNameLine(getRetweeterName(i), retweetedName)
                             : authorNameLine(getUserName(i));
        if (const char* replied = getReplyToScreename(i)) {
            tweet.replyLine = "in reply to @" + convertedName(replied);
        }
        tweet.buttons = plainButtons(index);
        const HeapText picture = fetchImage(getUserImageURL(i), false, cacheDir.c_str());
        tweet.authorPicture = picture.get();
        const char* text = getReplacedTweet(i);
        const std::string rendered = text != nullptr ? text : "";
        tweet.textHtml = styledTextAsHtml(rendered);
        tweet.plainText = styledTextAsPlain(rendered);
        tweet.rows = 5 + static_cast<int>(std::count(rendered.begin(), rendered.end(), '\n'));
        for (std::uint32_t j = 0;; ++j) {
            HeapText thumbnail;
            HeapText address;
            if (!fetchPhoto(i, j, cacheDir.c_str(), thumbnail, address)) {
                break;
            }
            tweet.photos.emplace_back(thumbnail.get());
        }
        stage.plainTweets.push_back(std::move(tweet));
    }
    releaseDisplayStrings();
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
        s.service = std::make_unique<LocalService>(demoWorldFile());
        if (!s.service->started()) {
            s.error = "the local service did not start";
            return s;
        }
        if (!signInAs(*s.service, "ann", s.error)) {
            return s;
        }
        const char* argv[] = {"bench_timeline_load"};
        s.toolkit = tk::Toolkit::open(1, argv);
        if (s.toolkit == nullptr) {
            s.error = "the toolkit did not open";
            return s;
        }
        buildWindows(s);
        // The first load fills the picture cache.
        setTimelineKind(kTimelineHome);
        g_shownTweets = loadTimeLine(kFirstPage) ? static_cast<int>(s.content->childCount()) : 0;
        if (g_shownTweets == 0) {
            s.error = "the first Home load did not show the page";
            return s;
        }
        settle();
        preparePlainTweets(s);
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

// The content group filled with the views of the current page, still in change mode.
void buildViews(tk::Group& content) {
    content.beginChange();
    clearTweets();
    for (int i = 0; i < g_shownTweets; ++i) {
        content.add(createTweetView(i));
    }
}

void buildPlain(QVBoxLayout& layout) {
    buildPlainTweets(layout, stage().plainTweets, "icons", tweetButtonImages());
}

void clearPlain(QVBoxLayout& layout) {
    clearPlainTweets(layout);
    settle();
}

// The widgets under `root`, and those of them shown: the two trees have the same shape.
void countWidgets(benchmark::State& state, QWidget* root) {
    const QList<QWidget*> widgets = root->findChildren<QWidget*>();
    state.counters["widgets"] = static_cast<double>(widgets.size());
    state.counters["shown"] = static_cast<double>(
        std::count_if(widgets.begin(), widgets.end(), [](QWidget* w) { return w->isVisible(); }));
}

void BM_WholeHomeLoad(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    for (auto _ : state) {
        const Stopwatch watch;
        const bool loaded = loadTimeLine(kFirstPage);
        settle();
        record(state, "whole load", watch);
        if (!loaded) {
            state.SkipWithError("the load failed");
            return;
        }
    }
}
BENCHMARK(BM_WholeHomeLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Fetch(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    for (auto _ : state) {
        const Stopwatch watch;
        const bool fetched = getHomeTimeLine(kPageSize, kFirstPage);
        record(state, "fetch and parse", watch);
        if (!fetched) {
            state.SkipWithError("the fetch failed");
            return;
        }
    }
}
BENCHMARK(BM_Fetch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_RenderTextsAndNames(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    for (auto _ : state) {
        const Stopwatch watch;
        for (int index = 0; index < g_shownTweets; ++index) {
            const auto i = static_cast<std::uint32_t>(index);
            benchmark::DoNotOptimize(getReplacedTweet(i));
            addDisplayString(convertString(getUserName(i), true));
            addDisplayString(convertString(getUserScreename(i), true));
        }
        record(state, "render", watch);
        releaseDisplayStrings();
    }
}
BENCHMARK(BM_RenderTextsAndNames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_BuildViews(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    tk::Group& content = *stage().content;
    for (auto _ : state) {
        const Stopwatch watch;
        buildViews(content);
        record(state, "build views", watch);
        content.endChange();
        settle();
    }
    countWidgets(state, content.qwidget());
}
BENCHMARK(BM_BuildViews)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Layout(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    tk::Group& content = *stage().content;
    for (auto _ : state) {
        buildViews(content);
        const Stopwatch watch;
        content.endChange();
        settle();
        record(state, "layout", watch);
    }
}
BENCHMARK(BM_Layout)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PlainQtBuild(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    QVBoxLayout& layout = *stage().plainContent;
    // A reload replaces the views of the page before, as the toolkit's build does.
    buildPlain(layout);
    settle();
    for (auto _ : state) {
        const Stopwatch watch;
        clearPlainTweets(layout);
        buildPlain(layout);
        record(state, "plain Qt build", watch);
        settle();
    }
    countWidgets(state, stage().plainWindow->widget());
    clearPlain(layout);
}
BENCHMARK(BM_PlainQtBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PlainQtLayout(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    QVBoxLayout& layout = *stage().plainContent;
    buildPlain(layout);
    settle();
    for (auto _ : state) {
        clearPlainTweets(layout);
        buildPlain(layout);
        const Stopwatch watch;
        settle();
        record(state, "plain Qt layout", watch);
    }
    clearPlain(layout);
}
BENCHMARK(BM_PlainQtLayout)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The same reload through the toolkit and in plain Qt, one after the other in each iteration,
// so that a machine whose speed drifts (shared with other work) weighs on both alike.
void BM_ReloadBesidePlainQt(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    tk::Group& content = *stage().content;
    QVBoxLayout& layout = *stage().plainContent;
    for (auto _ : state) {
        const Stopwatch toolkitWatch;
        buildViews(content);
        content.endChange();
        settle();
        record(state, "reload, toolkit", toolkitWatch);
        const Stopwatch plainWatch;
        clearPlainTweets(layout);
        buildPlain(layout);
        settle();
        // The iteration's time is the two together (each record adds its own).
        record(state, "reload, plain Qt", plainWatch);
    }
    clearPlain(layout);
}
BENCHMARK(BM_ReloadBesidePlainQt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Resident size after 5 and after 100 loads in a row, and the growth per load between them.
void BM_ResidentAfterLoads(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    for (auto _ : state) {
        long afterFive = 0;
        for (int load = 1; load <= 100; ++load) {
            if (!loadTimeLine(kFirstPage)) {
                state.SkipWithError("a load failed");
                return;
            }
            settle();
            if (load == 5) {
                afterFive = residentKilobytes();
            }
        }
        const long afterHundred = residentKilobytes();
        state.counters["rss_after_5_MiB"] = static_cast<double>(afterFive) / 1024.0;
        state.counters["rss_after_100_MiB"] = static_cast<double>(afterHundred) / 1024.0;
        state.counters["growth_per_load_KiB"] =
            static_cast<double>(afterHundred - afterFive) / 95.0;
    }
}
BENCHMARK(BM_ResidentAfterLoads)->Unit(benchmark::kSecond)->Iterations(1);

// The sum of the `over` phases against the sum of the `under` phases, by the given clock.
void printRatio(const char* clock, double (PhaseTimes::*mean)() const,
                const std::vector<std::string>& over, const std::vector<std::string>& under,
                const char* target) {
    auto sum = [&](const std::vector<std::string>& names) {
        double total = 0;
        for (const std::string& name : names) {
            total += (phases()[name].*mean)();
        }
        return total;
    };
    auto named = [](const std::vector<std::string>& names) {
        std::string joined;
        for (const std::string& name : names) {
            joined += (joined.empty() ? "" : " + ") + name;
        }
        return names.size() > 1 ? "(" + joined + ")" : joined;
    };
    const double numerator = sum(over);
    const double denominator = sum(under);
    if (numerator > 0 && denominator > 0) {
        std::printf("%s: %s / %s = %.2f / %.2f = %.2f%s\n", clock, named(over).c_str(),
                    named(under).c_str(), numerator, denominator, numerator / denominator, target);
    }
}

void printSummary() {
    std::printf(
        "\nPhases of one Home load of %d tweets, %d asked for (mean ms, wall clock and "
        "processor):\n",
        g_shownTweets, kPageSize);
    for (const auto& [name, times] : phases()) {
        std::printf("  %-16s %8.2f %8.2f\n", name.c_str(), times.mean(), times.processorMean());
    }
    const std::vector<std::string> plainReload = {"plain Qt build", "plain Qt layout"};
    const std::vector<std::string> yardstick = {"fetch and parse", "render", "plain Qt build",
                                                "plain Qt layout"};
    for (const auto& [clock, mean] : {std::pair{"wall clock", &PhaseTimes::mean},
                                      std::pair{"processor", &PhaseTimes::processorMean}}) {
        printRatio(clock, mean, {"whole load"}, yardstick, " (target 1.30)");
        printRatio(clock, mean, {"build views", "layout"}, plainReload, "");
        printRatio(clock, mean, {"reload, toolkit"}, {"reload, plain Qt"},
                   " (interleaved; target 1.20)");
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    printSummary();
    benchmark::Shutdown();
    // The windows go before the toolkit closes.
    if (stage().ready()) {
        clearTweets();
        resetShell();
        stage().plainWindow.reset();
        stage().application.reset();
        stage().toolkit.reset();
    }
    return 0;
}
