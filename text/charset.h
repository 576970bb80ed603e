#pragma once

#include <string>

#include "text/heap_text.h"

// The name of the system character set: the environment variable "Charset", read anew on
// every call, or "ISO-8859-1" when it is not set.
std::string systemCharset();

// Converts the NUL-terminated `text` from UTF-8 to the system character set, decoding its HTML
// character references first (`fromUtf8` true), or from the system character set to UTF-8
// (`fromUtf8` false). A character that cannot be converted becomes one "?" and the rest of the
// text is still converted. Returns nothing for an absent or empty text, when memory runs out
// or when the system character set is unknown to the converter.
HeapText convertString(const char* text, bool fromUtf8);

// The same for string objects: `out` receives the converted text, or `in` unchanged when the
// conversion returns nothing.
void convertString(std::string& out, const std::string& in, bool fromUtf8);

// The same for a text the user typed, kept in UTF-8 and brought back: nothing in it is read
// as a character reference ("&amp;" stays as typed).
void convertTypedText(std::string& out, const std::string& in, bool fromUtf8);
