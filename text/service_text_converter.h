#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "text/iconv_converter.h"

// Converts texts of the service (UTF-8 with HTML character references) to the system character
// set the way convertString does, through one converter kept open for all texts of one
// rendering. It also translates the service's text positions, which count code points of the
// text as sent (references still escaped), into byte offsets of the converted text.
class ServiceTextConverter {
public:
    // Reads "Charset" and opens the converter; a character set the converter does not know is
    // logged ("Open failed") and every text is then returned unchanged.
    ServiceTextConverter();

    bool isOpen() const { return m_converter.isOpen(); }

    // Decodes the references of the NUL-terminated `text` and converts it; an absent text gives
    // the empty text. The result ends at its first zero byte (a "&#0;" ends the text for every
    // reader). Each of `positions` counts code points of `text` (a malformed byte counts as one,
    // as it becomes one "?"); it is replaced by the byte offset in the result at which that code
    // point begins, the end of the text standing after the last one, or by −1 when it is
    // negative or lies beyond the text. An offset may exceed the result's length when a zero
    // byte cut the text before it.
    std::string convert(const char* text, std::span<std::ptrdiff_t> positions = {});

private:
    IconvConverter m_converter;
};
