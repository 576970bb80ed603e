/*
 * Measures text processing on generated tweet-like input: a plain 1 MiB memcpy as the floor, HTML
 * character-reference decoding of 1 MiB with and without references, and converting one tweet with
 * convertString against the same steps with one converter kept open. tweetLikeText builds every
 * input the same way from the word table, so runs stay comparable. Inputs are built before each
 * timed loop, so their generation is not timed. Each benchmark reports bytes processed from the
 * source size times the iterations.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "text/charset.h"
#include "text/html_entities.h"
#include "text/iconv_converter.h"

namespace {

// 1 << 20 = 1048576 bytes, the input size of the 1 MiB benchmarks.
constexpr std::size_t kMiB = 1 << 20;

// One table; the UTF-8 literal is split before "ber" so that \xBC ends its escape.
// clang-format off
const char* const kWords[] = {"the",   "caf\xC3\xA9", "@quillon", "timeline", "https://t.co/x1Yz",
                              "#news", "\xC3\xBC" "ber", "reply",    "tonight",  "thread",
                              "photo", "really",      "good",     "people",   "today"};
// clang-format on

// Tweet-like text of `size` bytes; with `entityEvery` > 0 a character reference follows every
// `entityEvery` bytes or so.
std::string tweetLikeText(std::size_t size, std::size_t entityEvery) {
    // Cycled in order, one per insertion, so named, decimal and hexadecimal forms all occur.
    const char* const references[] = {"&amp;", "&lt;",     "&gt;",      "&quot;",
                                      "&#39;", "&eacute;", "&#x1F600;", "&hellip;"};
    std::string text;
    std::size_t word = 0;
    std::size_t reference = 0;
    // Counts the bytes written since the last reference, separating spaces included. With
    // entityEvery 40, a reference is inserted as soon as the words since the last one reach 40
    // bytes or more, so the gap is at least 40 rather than exactly 40.
    std::size_t sinceReference = 0;
    while (text.size() < size) {
        const char* next = kWords[word++ % std::size(kWords)];
        text += next;
        text += ' ';
        sinceReference += std::strlen(next) + 1;
        if (entityEvery > 0 && sinceReference >= entityEvery) {
            text += references[reference++ % std::size(references)];
            text += ' ';
            sinceReference = 0;
        }
    }
    // The last word usually overshoots. Truncating makes the result exactly `size` bytes, possibly
    // ending in the middle of a word.
    text.resize(size);
    return text;
}

void BM_Memcpy1MiB(benchmark::State& state) {
    const std::string source = tweetLikeText(kMiB, 0);
    // One byte more than the text, so the null terminator copied from c_str() fits.
    std::vector<char> dest(source.size() + 1);
    for (auto _ : state) {
        std::memcpy(dest.data(), source.c_str(), source.size() + 1);
        benchmark::DoNotOptimize(dest.data());
        // Makes the copied memory count as observed, so the copy cannot be dropped as unused.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_Memcpy1MiB);

void decodeBenchmark(benchmark::State& state, std::size_t entityEvery) {
    const std::string source = tweetLikeText(kMiB, entityEvery);
    std::vector<char> dest(source.size() + 1);
    for (auto _ : state) {
        // Decodes from the unchanged source on every iteration, so each pass sees the same input.
        benchmark::DoNotOptimize(decodeHtmlEntities(dest.data(), source.c_str()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}

void BM_DecodeHtmlEntities1MiBNoReferences(benchmark::State& state) {
    decodeBenchmark(state, 0);
}
BENCHMARK(BM_DecodeHtmlEntities1MiBNoReferences);

void BM_DecodeHtmlEntities1MiBReferenceEvery40Bytes(benchmark::State& state) {
    decodeBenchmark(state, 40);
}
BENCHMARK(BM_DecodeHtmlEntities1MiBReferenceEvery40Bytes);

const std::string& tweet280() {
    static const std::string tweet = [] {
        // 262 generated bytes with a reference after about every 90 bytes, then a fixed 12-byte
        // tail.
        std::string text = tweetLikeText(262, 90);
        text += " \xF0\x9F\x98\x80 \xC3\xA9t\xC3\xA9!";
        return text;
    }();
    return tweet;
}

void BM_ConvertStringTweet(benchmark::State& state) {
    // Clears the Charset variable so convertString runs the same way in every run, whatever the
    // environment held.
    unsetenv("Charset");
    const std::string& tweet = tweet280();
    for (auto _ : state) {
        // HeapText owns the result and frees it at the end of each iteration, so allocation and
        // release are timed as well.
        HeapText converted = convertString(tweet.c_str(), true);
        benchmark::DoNotOptimize(converted.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * tweet.size()));
}
BENCHMARK(BM_ConvertStringTweet);

// The same steps as convertString (buffers, decoding, conversion), with one descriptor for
// all calls: the difference is the cost of opening and closing the descriptor.
void BM_ConvertTweetKeptOpenDescriptor(benchmark::State& state) {
    const std::string& tweet = tweet280();
    // Constructed once, before the timed loop, so its setup cost is left out of every iteration.
    IconvConverter converter("ISO-8859-1", "UTF-8");
    for (auto _ : state) {
        const std::size_t length = tweet.size();
        // Four output bytes per input byte plus a terminator, zero-filled by the trailing (). The
        // nothrow new yields null instead of throwing.
        HeapText output(new (std::nothrow) char[4 * length + 1]());
        HeapText input(new (std::nothrow) char[length + 1]);
        std::memcpy(input.get(), tweet.c_str(), length + 1);
        // Decodes in place. The returned length, not the original size, is what convert is given.
        const std::size_t decoded = decodeHtmlEntities(input.get());
        benchmark::DoNotOptimize(converter.convert(input.get(), decoded, output.get(), 4 * length));
        benchmark::DoNotOptimize(output.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * tweet.size()));
}
BENCHMARK(BM_ConvertTweetKeptOpenDescriptor);

}  // namespace

BENCHMARK_MAIN();
