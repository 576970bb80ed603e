#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The length of a tweet as the service limited it. The text is normalised to NFC; each link
// (typed_links.h) counts 23, the length of its short form, whatever its own length; each
// emoji sequence (emoji_sequence.h) counts 2 as a whole; every other code point counts 1 in
// U+0000..U+10FF, U+2000..U+200D, U+2010..U+201F and U+2032..U+2037 (most alphabetic
// scripts, general punctuation), and 2 elsewhere (CJK, emoji, symbols).

inline constexpr std::size_t kTweetLengthLimit = 280;
inline constexpr std::size_t kLinkLength = 23;

// The weighted length of the UTF-8 `text`; a byte that begins no well-formed sequence counts
// as U+FFFD.
std::size_t weightedTweetLength(std::string_view text);

// The weight of one code point outside links and emoji sequences: 1 or 2.
constexpr std::size_t codePointWeight(char32_t c) {
    const bool single = c <= 0x10FF || (c >= 0x2000 && c <= 0x200D) ||
                        (c >= 0x2010 && c <= 0x201F) || (c >= 0x2032 && c <= 0x2037);
    return single ? 1 : 2;
}

// The code points of the UTF-8 `text` in NFC, as the counting sees them.
std::u32string normalizedCodePoints(std::string_view text);
