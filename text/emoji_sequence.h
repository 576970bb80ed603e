#pragma once

#include <cstddef>
#include <string_view>

// Emoji that are drawn as one picture but written as several code points: two regional
// indicators (a flag), a keycap (digit, "#" or "*", an optional U+FE0F, then U+20E3), and a
// pictograph with its variation selectors, skin tones or tag characters, joined to further
// such pictographs by U+200D (a family, a profession, a tag flag such as England's).

// The number of code points of the emoji sequence that begins at `at` in `text`, or 0 when
// none of two or more code points begins there: a lone code point, emoji or not, is no
// sequence.
std::size_t emojiSequenceLength(std::u32string_view text, std::size_t at);

// Whether the code point is a pictograph that can carry modifiers and be joined into a
// sequence.
bool isPictograph(char32_t codePoint);
