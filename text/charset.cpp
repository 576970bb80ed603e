#include "text/charset.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "diag/debug_log.h"
#include "text/html_entities.h"
#include "text/iconv_converter.h"

namespace {

constexpr const char* kLogName = "convertString";

// A UTF-8 character takes at most four bytes, so this room fits every conversion between
// UTF-8 and a single-byte character set.
constexpr std::size_t kBytesPerCharacter = 4;

std::int32_t clampToInt32(std::size_t value) {
    constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(value < kMax ? value : kMax);
}

}  // namespace

std::string systemCharset() {
    const char* name = std::getenv("Charset");
    return name != nullptr ? name : "ISO-8859-1";
}

namespace {

// With `decodeEntities`, a text from UTF-8 has its HTML character references decoded first.
HeapText convertText(const char* text, bool fromUtf8, bool decodeEntities) {
    if (text == nullptr || *text == '\0') {
        return nullptr;
    }
    const std::size_t length = std::strlen(text);
    const bool roomOverflows =
        length > (std::numeric_limits<std::size_t>::max() - 1) / kBytesPerCharacter;
    const std::size_t room = roomOverflows ? 0 : kBytesPerCharacter * length;
    HeapText output(roomOverflows ? nullptr : new (std::nothrow) char[room + 1]());
    HeapText input(new (std::nothrow) char[length + 1]);
    if (!output || !input) {
        debugLog(kLogName, "Not enough memory", "", 0);
        return nullptr;
    }

    const std::string charset = systemCharset();
    debugLog(kLogName, "Charset selected", charset, 2);
    IconvConverter converter(fromUtf8 ? charset : "UTF-8", fromUtf8 ? "UTF-8" : charset);
    if (!converter.isOpen()) {
        debugLog(kLogName, "Open failed", fromUtf8 ? 1 : 0, 0);
        return nullptr;
    }

    std::memcpy(input.get(), text, length + 1);
    const std::size_t inputLength =
        fromUtf8 && decodeEntities ? decodeHtmlEntities(input.get()) : length;
    const ConversionResult result = converter.convert(input.get(), inputLength, output.get(), room);
    if (result.replaced > 0 || !result.complete) {
        debugLog(kLogName, "Convert failed", -1, 1);
    } else if (result.irreversible > 0) {
        debugLog(kLogName, "Convert failed", clampToInt32(result.irreversible), 1);
    }
    return output;
}

void assignConverted(std::string& out, const std::string& in, const HeapText& converted) {
    if (converted) {
        out = converted.get();
    } else {
        out = in;
    }
}

}  // namespace

HeapText convertString(const char* text, bool fromUtf8) {
    return convertText(text, fromUtf8, true);
}

void convertString(std::string& out, const std::string& in, bool fromUtf8) {
    assignConverted(out, in, convertText(in.c_str(), fromUtf8, true));
}

void convertTypedText(std::string& out, const std::string& in, bool fromUtf8) {
    assignConverted(out, in, convertText(in.c_str(), fromUtf8, false));
}
