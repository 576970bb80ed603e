#include "text/iconv_converter.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace {

constexpr std::size_t kFailed = static_cast<std::size_t>(-1);

bool namesUtf8(const std::string& code) {
    std::string letters;
    for (const char c : code) {
        if (c == '/') {
            break;  // iconv suffixes such as "//TRANSLIT"
        }
        if (c != '-' && c != '_') {
            letters += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return letters == "UTF8";
}

bool isContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return byte >= low && byte <= high;
}

// Length of the well-formed UTF-8 sequence at `p` (no overlong forms, no surrogates, nothing
// beyond U+10FFFF), or 0 when the bytes there are malformed.
std::size_t wellFormedUtf8Length(const char* text, std::size_t available) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char lead = p[0];
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (available < length || !isContinuation(p[1], low, high)) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!isContinuation(p[i])) {
            return 0;
        }
    }
    return length;
}

}  // namespace

IconvConverter::IconvConverter(const std::string& toCode, const std::string& fromCode)
    : m_descriptor(iconv_open(toCode.c_str(), fromCode.c_str())),
      m_sourceIsUtf8(namesUtf8(fromCode)) {}

IconvConverter::~IconvConverter() {
    if (isOpen()) {
        iconv_close(m_descriptor);
    }
}

ConversionResult IconvConverter::convert(char* input, std::size_t length, char* output,
                                         std::size_t room) {
    ConversionResult result;
    if (!isOpen()) {
        result.complete = false;
        return result;
    }
    char* in = input;
    std::size_t inLeft = length;
    char* out = output;
    std::size_t outLeft = room;

    while (inLeft > 0) {
        const std::size_t converted = iconv(m_descriptor, &in, &inLeft, &out, &outLeft);
        if (converted != kFailed) {
            result.irreversible += converted;
            break;
        }
        const int error = errno;
        if (error != EILSEQ && error != EINVAL) {
            result.complete = false;  // E2BIG: no room left
            break;
        }
        // The character at `in` cannot be converted (EILSEQ) or the input ends inside a
        // sequence (EINVAL). Back to the initial shift state, then one "?" in its place.
        if (iconv(m_descriptor, nullptr, nullptr, &out, &outLeft) == kFailed || outLeft == 0) {
            result.complete = false;
            break;
        }
        *out++ = '?';
        --outLeft;
        ++result.replaced;
        // A whole character the target cannot represent becomes one "?"; malformed input
        // becomes one "?" per byte.
        std::size_t skip = 1;
        if (error == EILSEQ && m_sourceIsUtf8) {
            skip = std::max<std::size_t>(1, wellFormedUtf8Length(in, inLeft));
        }
        in += skip;
        inLeft -= skip;
    }

    // Closes a stateful target's last shift sequence and resets the descriptor either way.
    if (result.complete && iconv(m_descriptor, nullptr, nullptr, &out, &outLeft) == kFailed) {
        result.complete = false;
    }
    if (!result.complete) {
        iconv(m_descriptor, nullptr, nullptr, nullptr, nullptr);
    }
    result.written = static_cast<std::size_t>(out - output);
    return result;
}
