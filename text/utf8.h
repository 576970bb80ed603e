#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Writes `codePoint` (at most U+10FFFF) as one to four UTF-8 bytes to `out` and returns how
// many. Surrogate code points are encoded like any other number.
constexpr std::size_t encodeUtf8(char32_t codePoint, char* out) {
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}

// Length of the well-formed UTF-8 sequence at the start of the `available` bytes at `text`
// (no overlong form, no surrogate, nothing beyond U+10FFFF), or 0 when it is malformed.
std::size_t wellFormedUtf8Length(const char* text, std::size_t available);

// The code points of `text`, appended to `out`; each byte that begins no well-formed sequence
// becomes one U+FFFD.
void decodeUtf8(std::string_view text, std::u32string& out);
