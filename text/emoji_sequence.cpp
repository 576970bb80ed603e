#include "text/emoji_sequence.h"

#include <algorithm>
#include <iterator>

namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// Pictographs, in ascending order: the emoji of the symbol blocks and the pictographic planes'
// blocks as a whole (unassigned places there are kept for future emoji). Regional indicators
// (U+1F1E6..U+1F1FF) and skin tones (U+1F3FB..U+1F3FF) are left out: they are parts of a
// sequence, never its start.
constexpr Range kPictographs[] = {
    {0x00A9, 0x00A9},   {0x00AE, 0x00AE},   {0x203C, 0x203C},   {0x2049, 0x2049},
    {0x2122, 0x2122},   {0x2139, 0x2139},   {0x2194, 0x2199},   {0x21A9, 0x21AA},
    {0x231A, 0x231B},   {0x2328, 0x2328},   {0x2388, 0x2388},   {0x23CF, 0x23CF},
    {0x23E9, 0x23F3},   {0x23F8, 0x23FA},   {0x24C2, 0x24C2},   {0x25AA, 0x25AB},
    {0x25B6, 0x25B6},   {0x25C0, 0x25C0},   {0x25FB, 0x25FE},   {0x2600, 0x27BF},
    {0x2934, 0x2935},   {0x2B05, 0x2B07},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},
    {0x2B55, 0x2B55},   {0x3030, 0x3030},   {0x303D, 0x303D},   {0x3297, 0x3297},
    {0x3299, 0x3299},   {0x1F000, 0x1F1E5}, {0x1F200, 0x1F3FA}, {0x1F400, 0x1FAFF},
    {0x1FC00, 0x1FFFD},
};

constexpr char32_t kFirstPictograph = kPictographs[0].first;
constexpr char32_t kJoiner = 0x200D;
constexpr char32_t kKeycap = 0x20E3;
constexpr char32_t kEmojiPresentation = 0xFE0F;
constexpr char32_t kTextPresentation = 0xFE0E;

bool isRegionalIndicator(char32_t c) {
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

bool isKeycapBase(char32_t c) {
    return (c >= U'0' && c <= U'9') || c == U'#' || c == U'*';
}

// What may follow a pictograph and belongs to it: presentation selectors, skin tones, tag
// characters (U+E0020..U+E007F, the last one ending a tag flag) and the keycap mark.
bool isModifier(char32_t c) {
    return c == kEmojiPresentation || c == kTextPresentation || (c >= 0x1F3FB && c <= 0x1F3FF) ||
           (c >= 0xE0020 && c <= 0xE007F) || c == kKeycap;
}

// The end of the pictograph at `at` with its modifiers.
std::size_t elementEnd(std::u32string_view text, std::size_t at) {
    std::size_t end = at + 1;
    while (end < text.size() && isModifier(text[end])) {
        ++end;
    }
    return end;
}

std::size_t keycapLength(std::u32string_view text, std::size_t at) {
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == kEmojiPresentation) {
        ++i;
    }
    return i < text.size() && text[i] == kKeycap ? i + 1 - at : 0;
}

}  // namespace

bool isPictograph(char32_t codePoint) {
    const Range* end = std::end(kPictographs);
    const Range* found =
        std::upper_bound(std::begin(kPictographs), end, codePoint,
                         [](char32_t value, const Range& range) { return value < range.first; });
    return found != std::begin(kPictographs) && codePoint <= std::prev(found)->last;
}

std::size_t emojiSequenceLength(std::u32string_view text, std::size_t at) {
    if (at >= text.size()) {
        return 0;
    }
    const char32_t first = text[at];
    // Most text is plain letters: below the first pictograph only keycaps begin a sequence.
    if (first < kFirstPictograph && !isKeycapBase(first)) {
        return 0;
    }
    if (isRegionalIndicator(first)) {
        return at + 1 < text.size() && isRegionalIndicator(text[at + 1]) ? 2 : 0;
    }
    if (isKeycapBase(first)) {
        return keycapLength(text, at);
    }
    if (!isPictograph(first)) {
        return 0;
    }
    std::size_t end = elementEnd(text, at);
    // A joiner binds only pictograph to pictograph; elsewhere (in Indic scripts) it is a
    // character of its own.
    while (end + 1 < text.size() && text[end] == kJoiner && isPictograph(text[end + 1])) {
        end = elementEnd(text, end + 1);
    }
    return end - at >= 2 ? end - at : 0;
}
