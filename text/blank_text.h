#pragma once

#include <string_view>

// Whether the UTF-8 `text` shows nothing: it holds only blanks, tabs and line breaks (any
// Unicode white space, and the invisible U+200B and U+FEFF), or nothing at all. A byte that
// begins no well-formed sequence is not blank.
bool isBlankText(std::string_view text);
