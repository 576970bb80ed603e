#include "text/html_entities.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "text/html_entity_table.h"
#include "text/utf8.h"

namespace {

constexpr unsigned long kMaxCodePoint = 0x10FFFF;

int digitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return 99;
}

// The common form, one to eight bare digits up to the ";", read without strtoul; it gives
// the same value as strtoul would. Anything else (blanks, signs, long numbers) is left to it.
bool parsePlainDigits(const char* digits, const char* semicolon, int base, unsigned long& value) {
    const auto count = semicolon - digits;
    if (count < 1 || count > 8) {
        return false;
    }
    unsigned long result = 0;
    for (const char* p = digits; p != semicolon; ++p) {
        const int digit = digitValue(*p);
        if (digit >= base) {
            return false;
        }
        result = result * static_cast<unsigned long>(base) + static_cast<unsigned long>(digit);
    }
    value = result;
    return true;
}

// `amp` points at "&#", `semicolon` at the first ";" after it. The number is read with strtoul
// (leading blanks and a sign are accepted) and must end exactly at the ";".
bool decodeNumeric(const char* amp, const char* semicolon, unsigned long& codePoint) {
    const char* digits = amp + 2;
    int base = 10;
    if (*digits == 'x' || *digits == 'X') {
        ++digits;
        base = 16;
    }
    unsigned long value = 0;
    if (!parsePlainDigits(digits, semicolon, base, value)) {
        const int savedErrno = errno;
        errno = 0;
        char* end = nullptr;
        value = std::strtoul(digits, &end, base);
        const bool overflow = errno == ERANGE;
        errno = savedErrno;
        if (overflow || end != semicolon) {
            return false;
        }
    }
    if (value > kMaxCodePoint) {
        return false;
    }
    codePoint = value;
    return true;
}

// Decodes the reference from `amp` to `semicolon` into `out`; returns the bytes written, or 0
// when the reference is not decoded.
std::size_t decodeReference(const char* amp, const char* semicolon, char* out) {
    if (amp[1] == '#') {
        unsigned long codePoint = 0;
        return decodeNumeric(amp, semicolon, codePoint)
                   ? encodeUtf8(static_cast<char32_t>(codePoint), out)
                   : 0;
    }
    const HtmlEntity* entity =
        findHtmlEntity(std::string_view(amp + 1, static_cast<std::size_t>(semicolon - amp)));
    if (entity == nullptr) {
        return 0;
    }
    std::memcpy(out, entity->utf8, entity->utf8Length);
    return entity->utf8Length;
}

// strchr(text, ';'), with the usual case, a ";" a few bytes on, handled without a call.
const char* findSemicolon(const char* text) {
    constexpr int kNearby = 12;
    for (int i = 0; i < kNearby; ++i) {
        if (text[i] == ';') {
            return text + i;
        }
        if (text[i] == '\0') {
            return nullptr;
        }
    }
    return std::strchr(text + kNearby, ';');
}

}  // namespace

std::size_t decodeHtmlEntities(char* dest, const char* src) {
    const char* read = src != nullptr ? src : dest;
    char* write = dest;
    // The first ";" after the last "&" looked at. It stays the first ";" after any later "&"
    // in front of it, so each stretch of text is searched once: text with many "&" and no
    // ";" takes linear time.
    const char* semicolon = read;
    bool semicolonsLeft = true;

    for (;;) {
        const char* amp = strchrnul(read, '&');
        const std::size_t plain = static_cast<std::size_t>(amp - read);
        if (write != read) {
            std::memmove(write, read, plain);
        }
        write += plain;
        read = amp;
        if (*amp == '\0') {
            break;
        }

        if (semicolonsLeft && semicolon <= amp) {
            semicolon = findSemicolon(amp + 1);
            semicolonsLeft = semicolon != nullptr;
        }
        const std::size_t written = semicolonsLeft ? decodeReference(amp, semicolon, write) : 0;
        if (written > 0) {
            write += written;
            read = semicolon + 1;
        } else {
            // Not a reference: keep the "&" and scan what follows it as ordinary text.
            *write++ = '&';
            ++read;
        }
    }
    *write = '\0';
    return static_cast<std::size_t>(write - dest);
}
