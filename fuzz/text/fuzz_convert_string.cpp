// Converts arbitrary text in both directions under several system character sets. The first
// byte picks the character set and the direction; the rest is the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "text/charset.h"

namespace {

struct Setting {
    const char* charset;  // nullptr: "Charset" unset
    bool singleByte;
};

const Setting kSettings[] = {
    {nullptr, true},  {"ISO-8859-15", true},  {"WINDOWS-1252", true}, {"ASCII", true},
    {"UTF-8", false}, {"ISO-2022-JP", false}, {"UTF-16", false},      {"ASCII//TRANSLIT", false},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const Setting& setting = kSettings[data[0] % std::size(kSettings)];
    const bool fromUtf8 = (data[0] / std::size(kSettings)) % 2 == 0;
    if (setting.charset != nullptr) {
        setenv("Charset", setting.charset, 1);
    } else {
        unsetenv("Charset");
    }
    const std::string text(reinterpret_cast<const char*>(data) + 1,
                           strnlen(reinterpret_cast<const char*>(data) + 1, size - 1));

    const HeapText converted = convertString(text.c_str(), fromUtf8);
    if (text.empty() != (converted == nullptr)) {
        std::abort();
    }
    // Into a single-byte set every character takes one byte at most: the text never grows.
    if (converted && fromUtf8 && setting.singleByte && std::strlen(converted.get()) > text.size()) {
        std::abort();
    }
    std::string out;
    convertString(out, text, fromUtf8);
    if (converted ? out != converted.get() : out != text) {
        std::abort();
    }
    return 0;
}
