#include "text/service_text_converter.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "diag/debug_log.h"
#include "text/charset.h"
#include "text/html_entities.h"
#include "text/text_util.h"
#include "text/utf8.h"

namespace {

constexpr const char* kLogName = "convertString";

// A UTF-8 character takes at most four bytes, so this room fits every conversion between
// UTF-8 and a single-byte character set.
constexpr std::size_t kBytesPerCharacter = 4;

// Where one wanted position lies: its code point, and the byte offsets at which that code
// point begins in the text as sent and in the converted text.
struct Cut {
    std::ptrdiff_t codePoint;
    std::size_t rawOffset;
    std::size_t convertedOffset;
};

IconvConverter openFromUtf8() {
    const std::string charset = systemCharset();
    debugLog(kLogName, "Charset selected", charset, 2);
    return IconvConverter(charset, "UTF-8");
}

// The cuts of every position that lies within `text`, in ascending order of code points,
// with their offsets in `text`.
std::vector<Cut> findCuts(std::string_view text, std::span<const std::ptrdiff_t> positions) {
    std::vector<Cut> cuts;
    cuts.reserve(positions.size());
    for (const std::ptrdiff_t position : positions) {
        if (position >= 0) {
            cuts.push_back({position, 0, 0});
        }
    }
    std::sort(cuts.begin(), cuts.end(),
              [](const Cut& a, const Cut& b) { return a.codePoint < b.codePoint; });
    cuts.erase(std::unique(cuts.begin(), cuts.end(),
                           [](const Cut& a, const Cut& b) { return a.codePoint == b.codePoint; }),
               cuts.end());

    std::ptrdiff_t codePoint = 0;
    std::size_t offset = 0;
    auto cut = cuts.begin();
    for (; cut != cuts.end(); ++cut) {
        while (codePoint < cut->codePoint && offset < text.size()) {
            const auto lead = static_cast<unsigned char>(text[offset]);
            const std::size_t length =
                lead < 0x80 ? 1 : wellFormedUtf8Length(text.data() + offset, text.size() - offset);
            offset += std::max<std::size_t>(1, length);
            ++codePoint;
        }
        if (codePoint < cut->codePoint) {
            break;  // this one and all after it lie beyond the text
        }
        cut->rawOffset = offset;
    }
    cuts.erase(cut, cuts.end());
    return cuts;
}

}  // namespace

ServiceTextConverter::ServiceTextConverter() : m_converter(openFromUtf8()) {
    if (!m_converter.isOpen()) {
        debugLog(kLogName, "Open failed", 1, 0);
    }
}

std::string ServiceTextConverter::convert(const char* text, std::span<std::ptrdiff_t> positions) {
    const std::string_view raw = textOrEmpty(text);
    std::vector<Cut> cuts = findCuts(raw, positions);

    std::string converted;
    if (!m_converter.isOpen()) {
        // Shown as received: positions stay the offsets of the text as sent.
        converted = raw;
        for (Cut& cut : cuts) {
            cut.convertedOffset = cut.rawOffset;
        }
    } else if (!raw.empty()) {
        // Segments end at the cuts, so each cut's offset is where its segment's output begins.
        // The service never places a position inside a character reference, so decoding each
        // segment on its own gives the same text as decoding the whole.
        converted.resize(kBytesPerCharacter * raw.size());
        std::string segment(raw.size() + 1, '\0');
        std::size_t written = 0;
        std::size_t from = 0;
        bool replaced = false;
        bool complete = true;
        std::size_t irreversible = 0;
        auto cut = cuts.begin();
        while (true) {
            const std::size_t to = cut != cuts.end() ? cut->rawOffset : raw.size();
            if (to > from) {
                std::memcpy(segment.data(), raw.data() + from, to - from);
                segment[to - from] = '\0';
                const std::size_t decoded = decodeHtmlEntities(segment.data());
                const ConversionResult result =
                    m_converter.convert(segment.data(), decoded, converted.data() + written,
                                        converted.size() - written);
                written += result.written;
                replaced = replaced || result.replaced > 0;
                complete = complete && result.complete;
                irreversible += result.irreversible;
                from = to;
            }
            if (cut == cuts.end()) {
                break;
            }
            cut->convertedOffset = written;
            ++cut;
        }
        converted.resize(written);
        if (replaced || !complete) {
            debugLog(kLogName, "Convert failed", -1, 1);
        } else if (irreversible > 0) {
            debugLog(kLogName, "Convert failed",
                     static_cast<std::int32_t>(std::min<std::size_t>(irreversible, INT32_MAX)), 1);
        }
    }
    const std::size_t zero = converted.find('\0');
    if (zero != std::string::npos) {
        converted.resize(zero);
    }

    for (std::ptrdiff_t& position : positions) {
        const auto found = std::lower_bound(
            cuts.begin(), cuts.end(), position,
            [](const Cut& cut, std::ptrdiff_t wanted) { return cut.codePoint < wanted; });
        const bool inText = position >= 0 && found != cuts.end() && found->codePoint == position;
        position = inText ? static_cast<std::ptrdiff_t>(found->convertedOffset) : -1;
    }
    return converted;
}
