#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "text/charset.h"
#include "text/tweet_length.h"
#include "text/utf8.h"

namespace {

// A tweet of exactly 280 as the service counts it: ASCII, CJK, emoji sequences (a family, a
// skin tone, a flag, a keycap) and two links, one with a scheme and one bare.
std::string mixedTweet() {
    std::string text =
        "Morning run by the harbour, then breakfast \xE6\x9D\xB1\xE4\xBA\xAC\xE3\x81\xAE"
        "\xE6\x9C\x9D\xE3\x81\x94\xE3\x81\xAF\xE3\x82\x93 with the family "
        "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xE2\x80\x8D"
        "\xF0\x9F\x91\xA6 \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD \xF0\x9F\x87\xAF\xF0\x9F\x87\xB5 "
        "1\xEF\xB8\x8F\xE2\x83\xA3 photos: https://example.com/photos/2024/harbour-run?size=large "
        "notes at quillon.org/notes/harbour \xE2\x80\x94 ";
    while (weightedTweetLength(text) < kTweetLengthLimit) {
        text += "ok ";
    }
    text.resize(text.size() - (weightedTweetLength(text) - kTweetLengthLimit));
    return text;
}

// The same length in decomposed accents, which the normaliser has to compose.
std::string decomposedTweet() {
    std::string text;
    for (std::size_t i = 0; i < kTweetLengthLimit; ++i) {
        text += "e\xCC\x81";
    }
    return text;
}

void countBenchmark(benchmark::State& state, const std::string& text) {
    if (weightedTweetLength(text) != kTweetLengthLimit) {
        state.SkipWithError("the text is not 280 long");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(weightedTweetLength(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_TweetLength_Mixed280(benchmark::State& state) {
    countBenchmark(state, mixedTweet());
}
BENCHMARK(BM_TweetLength_Mixed280)->Unit(benchmark::kMicrosecond);

void BM_TweetLength_Ascii280(benchmark::State& state) {
    countBenchmark(state, std::string(kTweetLengthLimit, 'a'));
}
BENCHMARK(BM_TweetLength_Ascii280)->Unit(benchmark::kMicrosecond);

void BM_TweetLength_Decomposed280(benchmark::State& state) {
    countBenchmark(state, decomposedTweet());
}
BENCHMARK(BM_TweetLength_Decomposed280)->Unit(benchmark::kMicrosecond);

// What a keystroke costs the composer: its text to UTF-8, then the count.
void BM_TweetLength_Mixed280FromTheSystemCharset(benchmark::State& state) {
    setenv("Charset", "UTF-8", 1);
    const std::string text = mixedTweet();
    for (auto _ : state) {
        std::string utf8;
        convertString(utf8, text, false);
        benchmark::DoNotOptimize(weightedTweetLength(utf8));
    }
    unsetenv("Charset");
}
BENCHMARK(BM_TweetLength_Mixed280FromTheSystemCharset)->Unit(benchmark::kMicrosecond);

// The floor: one bare decode of the same text into code points.
void BM_Utf8Decode_Mixed280(benchmark::State& state) {
    const std::string text = mixedTweet();
    std::u32string codePoints;
    codePoints.reserve(text.size());
    for (auto _ : state) {
        codePoints.clear();
        decodeUtf8(text, codePoints);
        benchmark::DoNotOptimize(codePoints.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Utf8Decode_Mixed280)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
