#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/data/timeline_page.h"
#include "data/json_data.h"
#include "files/image_record.h"

namespace {

constexpr int kPageTweets = 200;

const std::string& page() {
    static const std::string text = makeHomeTimelinePage(kPageTweets);
    return text;
}

// Everything one tweet view reads from the page document.
void readTweetView(const JSONData& data, std::uint32_t i, ImageRecord& photo) {
    benchmark::DoNotOptimize(data.getTweetDate(i));
    benchmark::DoNotOptimize(data.getRetweetedName(i));
    benchmark::DoNotOptimize(data.getRetweeterName(i));
    benchmark::DoNotOptimize(data.getUserName(i));
    benchmark::DoNotOptimize(data.getUserScreename(i));
    benchmark::DoNotOptimize(data.getUserImageURL(i));
    benchmark::DoNotOptimize(data.getTweetText(i));
    const std::int32_t links = data.getLinkCount(i);
    for (std::int32_t j = 0; j < links; ++j) {
        const auto link = static_cast<std::uint32_t>(j);
        benchmark::DoNotOptimize(data.getLinkStart(i, link));
        benchmark::DoNotOptimize(data.getLinkEnd(i, link));
        benchmark::DoNotOptimize(data.getLinkURL(i, link));
    }
    benchmark::DoNotOptimize(data.fillImage(i, 0, photo));
}

void BM_ParsePage(benchmark::State& state) {
    for (auto _ : state) {
        JSONData data(page());
        benchmark::DoNotOptimize(&data);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page().size()));
    state.counters["page_bytes"] = static_cast<double>(page().size());
}
BENCHMARK(BM_ParsePage)->Unit(benchmark::kMicrosecond);

void BM_ReadPageForViews(benchmark::State& state) {
    const JSONData data(page());
    ImageRecord photo(true, "t:");
    const std::uint32_t count = data.getTweetCount();
    if (count != kPageTweets) {
        state.SkipWithError("the generated page did not parse");
        return;
    }
    for (auto _ : state) {
        for (std::uint32_t i = 0; i < count; ++i) {
            readTweetView(data, i, photo);
        }
    }
    state.counters["tweets"] = count;
}
BENCHMARK(BM_ReadPageForViews)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
