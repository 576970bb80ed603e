/*
 * Builds the bold name line of a tweet view. Each name is converted from the service's UTF-8 into
 * the system character set by convertedName, then cut by cutToLength to a fixed byte limit with a
 * trailing ellipsis. The system character set is queried only when a name is actually too long.
 */
#include "ui/tweet_view_name.h"

#include <strings.h>

#include "text/charset.h"

namespace {

constexpr std::size_t kRetweeterLimit = 13;
constexpr std::size_t kRetweetedAuthorLimit = 16;
constexpr std::size_t kAuthorLimit = 30;
constexpr std::string_view kEllipsis = "...";

bool systemCharsetIsUtf8() {
    const std::string charset = systemCharset();
    return strcasecmp(charset.c_str(), "UTF-8") == 0 || strcasecmp(charset.c_str(), "UTF8") == 0;
}

bool isUtf8Continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

std::string cutToLength(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return std::string(text);
    }
    // Leaves room for the three-byte ellipsis and one byte more: with limit 13, 9 bytes are kept
    // and the result is 12 bytes long. A limit of 3 or less keeps nothing but "...".
    std::size_t kept = limit > kEllipsis.size() ? limit - kEllipsis.size() - 1 : 0;
    if (systemCharsetIsUtf8()) {
        // text[kept] is the first byte dropped. Stepping back while it is a continuation byte
        // makes the kept part end just before the first byte of a character.
        while (kept > 0 && isUtf8Continuation(text[kept])) {
            --kept;
        }
    }
    std::string cut(text.substr(0, kept));
    cut += kEllipsis;
    return cut;
}

std::string convertedName(const char* utf8) {
    if (utf8 == nullptr) {
        return {};
    }
    const HeapText converted = convertString(utf8, true);
    return converted ? std::string(converted.get()) : std::string(utf8);
}

std::string retweetNameLine(const char* retweeterUtf8, const char* retweetedAuthorUtf8) {
    return cutToLength(convertedName(retweeterUtf8), kRetweeterLimit) + " retweeted " +
           cutToLength(convertedName(retweetedAuthorUtf8), kRetweetedAuthorLimit);
}

std::string authorNameLine(const char* authorUtf8) {
    return cutToLength(convertedName(authorUtf8), kAuthorLimit);
}
