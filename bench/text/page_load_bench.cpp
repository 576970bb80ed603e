// One page load on the client side, without pictures and views: the received page parsed into
// the page document, parsed again for the paging identifiers, every tweet rendered and every
// author's name and screen name converted; against one bare parse of the same bytes.
#include "data/json_data.h"  // first: it brings the checked RapidJSON configuration

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "api/user_pwd_dialog.h"
#include "connection/page_direction.h"
#include "connection/twitter.h"
#include "text/charset.h"
#include "text/display_strings.h"
#include "text/link_table.h"
#include "text/tweet_rendering.h"

namespace {

constexpr std::uint32_t kPageSize = 200;

// The home timeline page of the demo world as the local service sends it.
const std::string& demoPage() {
    static const std::string page = [] {
        std::ifstream file(QUILLON_DEMO_PAGE, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }();
    return page;
}

// The connection with the page as its last response, as if libcurl had just delivered it.
class ReceivedPage : public Twitter {
public:
    void receive(const std::string& text) {
        clearResponseBuffers();
        saveLastWebResponse(text.data(), text.size());
    }
};

void renderTweets(const JSONData& page) {
    const std::uint32_t count = page.getTweetCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        benchmark::DoNotOptimize(renderPageTweet(page, i));
    }
}

void convertNames(const JSONData& page) {
    const std::uint32_t count = page.getTweetCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        addDisplayString(convertString(page.getUserName(i), true));
        addDisplayString(convertString(page.getUserScreename(i), true));
    }
}

bool checkPage(benchmark::State& state) {
    if (demoPage().empty() || JSONData(demoPage()).getTweetCount() != kPageSize) {
        state.SkipWithError("the demo page is missing");
        return false;
    }
    return true;
}

void BM_BareParse(benchmark::State& state) {
    const std::string& text = demoPage();
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(document.IsArray());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BareParse)->Unit(benchmark::kMicrosecond);

void BM_PageLoad(benchmark::State& state) {
    if (!checkPage(state)) {
        return;
    }
    ReceivedPage connection;
    for (auto _ : state) {
        connection.receive(demoPage());
        if (!connection.processTimeLine(kPageSize, kFirstPage)) {
            state.SkipWithError("the page was not stored");
            break;
        }
        renderTweets(connection.pageDocument());
        convertNames(connection.pageDocument());
        releaseDisplayStrings();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * demoPage().size()));
}
BENCHMARK(BM_PageLoad)->Unit(benchmark::kMicrosecond);

// The parts of a page load, to see where its time goes.

void BM_PageLoadParsesOnly(benchmark::State& state) {
    ReceivedPage connection;
    for (auto _ : state) {
        connection.receive(demoPage());
        benchmark::DoNotOptimize(connection.processTimeLine(kPageSize, kFirstPage));
    }
}
BENCHMARK(BM_PageLoadParsesOnly)->Unit(benchmark::kMicrosecond);

void BM_RenderTweetsOfPage(benchmark::State& state) {
    const JSONData page(demoPage());
    for (auto _ : state) {
        renderTweets(page);
        releaseDisplayStrings();
    }
    state.counters["links"] = static_cast<double>(displayLinkMap().size());
}
BENCHMARK(BM_RenderTweetsOfPage)->Unit(benchmark::kMicrosecond);

void BM_ConvertNamesOfPage(benchmark::State& state) {
    const JSONData page(demoPage());
    for (auto _ : state) {
        convertNames(page);
        releaseDisplayStrings();
    }
}
BENCHMARK(BM_ConvertNamesOfPage)->Unit(benchmark::kMicrosecond);

}  // namespace

// The benchmark never signs in; no dialog window is linked.
void prepareUserPwdDlg(const char*) {}
void runUserPwdDlg() {}
const char* getDlgUserName() {
    return "";
}
const char* getDlgPassword() {
    return "";
}

BENCHMARK_MAIN();
