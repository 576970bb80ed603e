#include "text/blank_text.h"

#include <string>

#include "text/utf8.h"

namespace {

bool isBlank(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200B) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

}  // namespace

bool isBlankText(std::string_view text) {
    std::u32string codePoints;
    decodeUtf8(text, codePoints);
    for (const char32_t c : codePoints) {
        if (!isBlank(c)) {
            return false;
        }
    }
    return true;
}
