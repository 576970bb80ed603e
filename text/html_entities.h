#pragma once

#include <cstddef>

// Replaces every HTML character reference of the NUL-terminated text `src` by the UTF-8 bytes
// of its character and writes the result, NUL-terminated, to `dest`. With `src` absent the
// text in `dest` is decoded in place. `dest` may also lie before `src` within one buffer, never
// after it. `dest` needs room for the source including its terminator: decoding never makes a
// text longer. References that are unknown, unterminated or out of range stay byte for byte.
//
// Returns the number of bytes written before the terminator. '&#0;' (and '&#;') writes a zero
// byte, which ends the text for every reader of C strings; the count still includes what
// follows it.
std::size_t decodeHtmlEntities(char* dest, const char* src = nullptr);
