/*
 * Checks and decodes UTF-8. wellFormedUtf8Length picks the sequence length from the lead byte and
 * the allowed range for the second byte, then checks the rest as plain continuation bytes.
 * decodeUtf8 copies ASCII bytes as they are and decodes every other sequence through that check. A
 * byte that begins no valid sequence becomes one U+FFFD, and decoding resumes at the very next
 * byte.
 */
#include "text/utf8.h"

namespace {

bool isContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return byte >= low && byte <= high;
}

}  // namespace

std::size_t wellFormedUtf8Length(const char* text, std::size_t available) {
    if (available == 0) {
        return 0;
    }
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
        // E0 allows second bytes from A0 up, ruling out overlong forms. ED allows them up to 9F
        // only, ruling out surrogates.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 below 90 would be overlong, and F4 above 8F would pass U+10FFFF.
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

void decodeUtf8(std::string_view text, std::u32string& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        const std::size_t length = wellFormedUtf8Length(text.data() + i, size - i);
        if (length == 0) {
            // Only one byte is consumed, so the truncated sequence E2 82 followed by "a" yields
            // two U+FFFD and then "a".
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // 0x7F >> length keeps the lead's payload bits. For E2 82 AC the mask is 0x0F, giving 0x2,
        // then 0x82, then 0x20AC.
        char32_t codePoint = lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            codePoint = (codePoint << 6) | (p[i + k] & 0x3F);
        }
        out.push_back(codePoint);
        i += length;
    }
}
