#include "text/tweet_length.h"

#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "text/emoji_sequence.h"
#include "text/typed_links.h"
#include "text/utf8.h"

namespace {

// Below this every code point is its own NFC and composes with nothing before it: Latin-1
// and ASCII texts need no normaliser.
constexpr char32_t kFirstCombiningMark = 0x300;

void appendUtf16(std::u32string_view codePoints, std::u16string& out) {
    for (const char32_t c : codePoints) {
        if (c < 0x10000) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            out.push_back(static_cast<char16_t>(U16_LEAD(c)));
            out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
        }
    }
}

std::u32string codePointsOf(const std::u16string& text) {
    std::u32string out;
    out.reserve(text.size());
    std::int32_t i = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (i < length) {
        UChar32 c;
        U16_NEXT(text.data(), i, length, c);
        out.push_back(static_cast<char32_t>(c));
    }
    return out;
}

// NFC of the code points through ICU; the text unchanged when ICU cannot do it.
void normalize(std::u32string& codePoints) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    std::u16string source;
    appendUtf16(codePoints, source);
    if (U_FAILURE(status) || source.size() > std::numeric_limits<std::int32_t>::max() / 4) {
        return;
    }
    const auto length = static_cast<std::int32_t>(source.size());
    const auto* input = reinterpret_cast<const UChar*>(source.data());
    if (unorm2_spanQuickCheckYes(nfc, input, length, &status) == length || U_FAILURE(status)) {
        return;
    }
    // Composition mostly shortens a text; a few decompositions are longer than their source.
    std::u16string result(source.size() + 16, u'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        status = U_ZERO_ERROR;
        const std::int32_t written =
            unorm2_normalize(nfc, input, length, reinterpret_cast<UChar*>(result.data()),
                             static_cast<std::int32_t>(result.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            result.assign(static_cast<std::size_t>(written), u'\0');
            continue;
        }
        if (U_SUCCESS(status)) {
            result.resize(static_cast<std::size_t>(written));
            codePoints = codePointsOf(result);
        }
        return;
    }
}

}  // namespace

std::u32string normalizedCodePoints(std::string_view text) {
    std::u32string codePoints;
    codePoints.reserve(text.size());
    decodeUtf8(text, codePoints);
    for (const char32_t c : codePoints) {
        if (c >= kFirstCombiningMark) {
            normalize(codePoints);
            break;
        }
    }
    return codePoints;
}

std::size_t weightedTweetLength(std::string_view text) {
    const std::u32string codePoints = normalizedCodePoints(text);
    const std::u32string_view all(codePoints);
    const std::vector<CodePointSpan> links = findTypedLinks(all);
    std::size_t weight = 0;
    std::size_t i = 0;
    auto nextLink = links.begin();
    while (i < all.size()) {
        if (nextLink != links.end() && i == nextLink->start) {
            weight += kLinkLength;
            i = nextLink->end;
            ++nextLink;
            continue;
        }
        const std::size_t stop = nextLink != links.end() ? nextLink->start : all.size();
        const std::size_t sequence = emojiSequenceLength(all.substr(0, stop), i);
        if (sequence > 0) {
            weight += 2;
            i += sequence;
        } else {
            weight += codePointWeight(all[i]);
            ++i;
        }
    }
    return weight;
}
