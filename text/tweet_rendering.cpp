#include "text/tweet_rendering.h"

#include <vector>

#include "diag/debug_log.h"
#include "text/link_table.h"
#include "text/service_text_converter.h"

namespace {

constexpr const char* kLogName = "getReplacedTweet";
constexpr char kLinkMarker = '\x01';

enum class MarkState { plain, inMention, inLink };

}  // namespace

std::string renderTweetText(const char* utf8, std::span<const TweetLinkPosition> links,
                            const DisplayUrlOf& displayUrlOf) {
    // Start and end of link j at 2j and 2j + 1, translated below to byte offsets.
    std::vector<std::ptrdiff_t> positions;
    positions.reserve(2 * links.size());
    for (const TweetLinkPosition& link : links) {
        const bool ordered = link.start <= link.end;
        positions.push_back(ordered ? link.start : -1);
        positions.push_back(ordered ? link.end : -1);
    }

    ServiceTextConverter converter;
    std::string text = converter.convert(utf8, positions);
    if (text.empty()) {
        return text;
    }

    // From the last link to the first: a replacement changes only the text behind it, so
    // the offsets of the links still to come stay valid.
    for (std::size_t j = links.size(); j-- > 0;) {
        const std::ptrdiff_t start = positions[2 * j];
        const std::ptrdiff_t end = positions[2 * j + 1];
        if (start < 0 || start > end || static_cast<std::size_t>(end) > text.size()) {
            continue;
        }
        const char* displayUrl = displayUrlOf(j);
        if (displayUrl == nullptr) {
            continue;
        }
        const std::string display = converter.convert(displayUrl);
        const std::size_t length = static_cast<std::size_t>(end - start);
        const std::string_view link = std::string_view(text).substr(start, length);
        debugLog(kLogName, "Lnk", link, 2);
        debugLog(kLogName, "DspLnk", display, 2);
        addDisplayLink(display, link);

        std::string marked;
        marked.reserve(kLinkStart.size() + display.size() + kLinkEnd.size());
        marked.append(kLinkStart).append(display).append(kLinkEnd);
        text.replace(start, length, marked);
    }
    return markMentions(text);
}

std::string markMentions(std::string_view text) {
    std::string marked;
    marked.reserve(text.size() + 4 * (kMentionStart.size() + kMentionEnd.size()));
    MarkState state = MarkState::plain;
    for (const char byte : text) {
        if (byte == '@' && state == MarkState::plain) {
            marked.append(kMentionStart);
            state = MarkState::inMention;
        } else if (byte == ' ' && state == MarkState::inMention) {
            marked.append(kMentionEnd);
            state = MarkState::plain;
        } else if (byte == kLinkMarker && state != MarkState::inMention) {
            state = state == MarkState::plain ? MarkState::inLink : MarkState::plain;
        }
        marked.push_back(byte);
    }
    return marked;
}
