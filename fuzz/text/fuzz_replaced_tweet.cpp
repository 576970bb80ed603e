// Any page text, each of its tweets rendered for display in ISO-8859-1 and UTF-8, then every
// stretch between link markers looked up as a link, as a double-click would.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/json_data.h"
#include "diag/debug_log.h"
#include "text/display_strings.h"
#include "text/link_table.h"
#include "text/tweet_rendering.h"

namespace {

// Tweets a fuzzed page may hold that are rendered, and the links table's bound in entries.
constexpr std::uint32_t kTweetsRendered = 24;
constexpr std::size_t kLinksKept = 4096;

void clickEveryStretch(const char* rendered) {
    const std::string_view text = rendered;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t marker = std::min(text.find('\x01', from), text.size());
        openLink(text.data() + from, marker - from);
        from = marker + 1;
    }
}

void renderPage(const JSONData& page) {
    const std::uint32_t count = page.getTweetCount();
    for (std::uint32_t i = 0; i < std::min(count, kTweetsRendered); ++i) {
        if (const char* rendered = renderPageTweet(page, i)) {
            // The rendered text belongs to the display pool.
            if (displayStrings().empty() || displayStrings().back().get() != rendered) {
                __builtin_trap();
            }
            clickEveryStretch(rendered);
        }
    }
    renderPageTweet(page, count);
    renderPageTweet(page, UINT32_MAX);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Level-0 lines take the path they take in the program; nothing is printed.
    setDebugEnabled(false);
    setLogSink([](std::string_view, std::string_view, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const JSONData page(std::string_view(reinterpret_cast<const char*>(bytes), size));
    unsetenv("Charset");
    renderPage(page);
    setenv("Charset", "UTF-8", 1);
    renderPage(page);
    releaseDisplayStrings();
    if (displayLinkMap().size() > kLinksKept) {
        forgetDisplayLinks();
    }
    return 0;
}
