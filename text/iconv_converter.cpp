#include "text/iconv_converter.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "text/utf8.h"

namespace {

constexpr std::size_t kFailed = static_cast<std::size_t>(-1);

}  // namespace

bool namesUtf8(std::string_view code) {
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
