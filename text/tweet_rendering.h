#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "diag/debug_log.h"
#include "text/display_strings.h"

// Marks written into a rendered tweet: escape sequences of the view's text engine (ESC "u"
// underline, ESC "n" normal style, ESC "p[n]" pen n). The byte 0x01 stays in the shown text
// around a link's display text, so that a click can be widened to the whole of it.
inline constexpr std::string_view kLinkStart = "\x01\x1bu\x1bp[7]";
inline constexpr std::string_view kLinkEnd = "\x01\x1bn\x1bp[0]";
inline constexpr std::string_view kMentionStart = "\x1bu\x1bp[6]";
inline constexpr std::string_view kMentionEnd = "\x1bn\x1bp[0]";

// One link of a tweet: its "indices" as the service counts them (code points of the text as
// sent, references still escaped), −1 when missing.
struct TweetLinkPosition {
    std::int32_t start;
    std::int32_t end;
};

// Link j's display URL in UTF-8, or nullptr; asked only for links that fit the text.
using DisplayUrlOf = std::function<const char*(std::size_t j)>;

// The tweet text `utf8` (references escaped, as sent) as a view shows it: decoded and
// converted to the system character set, every link that fits the text replaced by its
// display URL between link marks and recorded in the link table, from the last link to the
// first, then every mention marked. A link whose positions do not fit the text, or that has no
// display URL, stays as it is. An absent text renders as the empty text.
std::string renderTweetText(const char* utf8, std::span<const TweetLinkPosition> links,
                            const DisplayUrlOf& displayUrlOf);

// Marks mentions in one pass: from an "@" outside any mention and link up to the next blank
// (byte 32); the 0x01 bytes of link marks open and close a stretch in which "@" starts nothing.
// A mention that runs to the end of the text gets no mention end.
std::string markMentions(std::string_view text);

// Renders tweet `index` of `page`, anything with the tweet and link readers of a page document
// (getTweetText, getLinkCount, getLinkStart, getLinkEnd, getLinkURL), into a new text of
// `displayStrings`, valid until the pool is released. nullptr when the tweet has no text.
template <typename Page>
const char* renderPageTweet(const Page& page, std::uint32_t index) {
    constexpr const char* kLogName = "getReplacedTweet";
    const auto logIndex = static_cast<std::int32_t>(index);
    debugLog(kLogName, "", logIndex, 2);
    const char* text = page.getTweetText(index);
    if (text == nullptr) {
        debugLog(kLogName, "getTweeText returned NULL", logIndex, 1);
        return nullptr;
    }
    const std::int32_t count = page.getLinkCount(index);
    std::vector<TweetLinkPosition> links;
    links.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    for (std::int32_t j = 0; j < count; ++j) {
        const auto link = static_cast<std::uint32_t>(j);
        links.push_back({page.getLinkStart(index, link), page.getLinkEnd(index, link)});
    }
    const std::string rendered = renderTweetText(text, links, [&](std::size_t j) {
        return page.getLinkURL(index, static_cast<std::uint32_t>(j));
    });
    return newDisplayString(rendered.data(), rendered.size());
}
