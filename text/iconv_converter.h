#pragma once

#include <iconv.h>

#include <cstddef>
#include <string>
#include <string_view>

// What one conversion did.
struct ConversionResult {
    std::size_t written = 0;  // bytes written to the output
    // Characters replaced by "?": each character the target set cannot represent, and each
    // byte of input that is not valid in the source set.
    std::size_t replaced = 0;
    // Characters the converter converted in a non-reversible way (for example "//TRANSLIT").
    std::size_t irreversible = 0;
    // False when the output room ran out; what was written up to then is kept.
    bool complete = true;
};

// Whether an iconv code names UTF-8, however spelt ("utf-8", "UTF8", "utf_8//TRANSLIT").
bool namesUtf8(std::string_view code);

// One open iconv conversion descriptor, closed with the object.
class IconvConverter {
public:
    IconvConverter(const std::string& toCode, const std::string& fromCode);
    ~IconvConverter();
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;

    bool isOpen() const { return m_descriptor != kClosed; }

    // Converts all `length` bytes of `input` into `output`, which has `room` bytes; never
    // writes beyond them. A character that cannot be converted does not stop the conversion:
    // it becomes one "?", so that with a single-byte target every character still takes one
    // byte. Leaves the descriptor in its initial state for the next call.
    ConversionResult convert(char* input, std::size_t length, char* output, std::size_t room);

private:
    static inline const iconv_t kClosed = reinterpret_cast<iconv_t>(-1);

    iconv_t m_descriptor;
    bool m_sourceIsUtf8;
};
