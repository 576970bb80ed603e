#include "toolkit/charset_bridge.h"

#include <QByteArray>

#include "text/charset.h"
#include "text/iconv_converter.h"
#include "text/utf8.h"

namespace tk::detail {

namespace {

// Room for any character of a single- or multi-byte set written as UTF-8, or back.
constexpr std::size_t kRoomPerByte = 4;
constexpr std::size_t kLongestCharacter = 4;

// Converts all of `text`; unconvertible characters come out as "?".
std::string convertAll(IconvConverter& converter, std::string_view text) {
    std::string input(text);
    std::string output(input.size() * kRoomPerByte + kLongestCharacter, '\0');
    const ConversionResult result =
        converter.convert(input.data(), input.size(), output.data(), output.size());
    output.resize(result.written);
    return output;
}

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

bool isAscii(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            return false;
        }
    }
    return true;
}

bool isWellFormedUtf8(std::string_view text) {
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t length =
            wellFormedUtf8Length(text.data() + position, text.size() - position);
        if (length == 0) {
            return false;
        }
        position += length;
    }
    return true;
}

// Well-formed UTF-8 in a UTF-8 system set is what a converter would give back unchanged: Qt
// reads it directly, without opening one. Anything else goes through the converter, which
// knows what to replace.
bool readsAsItStands(std::string_view text) {
    return namesUtf8(systemCharset()) && isWellFormedUtf8(text);
}

}  // namespace

// ASCII reads the same in every system character set the program supports (ISO-8859 sets,
// Windows code pages, UTF-8): most texts need no converter at all.

QString toQt(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    if (isAscii(text)) {
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    }
    if (readsAsItStands(text)) {
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    IconvConverter converter("UTF-8", systemCharset());
    if (!converter.isOpen()) {
        // An unknown set: every byte still shows as some character.
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    }
    const std::string utf8 = convertAll(converter, text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string fromQt(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    if (isAscii(text)) {
        const QByteArray ascii = text.toLatin1();
        return std::string(ascii.constData(), static_cast<std::size_t>(ascii.size()));
    }
    const QByteArray utf8 = text.toUtf8();
    if (readsAsItStands(std::string_view(utf8.constData(), utf8.size()))) {
        return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    }
    IconvConverter converter(systemCharset(), "UTF-8");
    if (!converter.isOpen()) {
        const QByteArray latin1 = text.toLatin1();
        return std::string(latin1.constData(), static_cast<std::size_t>(latin1.size()));
    }
    return convertAll(converter, std::string_view(utf8.constData(), utf8.size()));
}

DecodedText toQtWithOffsets(std::string_view text) {
    DecodedText decoded;
    if (isAscii(text)) {
        decoded.text = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
        decoded.byteOffsets.resize(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            decoded.byteOffsets[i] = static_cast<int>(i);
        }
        return decoded;
    }
    if (readsAsItStands(text)) {
        decoded.text = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        decoded.byteOffsets.reserve(static_cast<std::size_t>(decoded.text.size()));
        for (std::size_t position = 0; position < text.size();) {
            const std::size_t length =
                wellFormedUtf8Length(text.data() + position, text.size() - position);
            // Four bytes make a character beyond the first plane: two UTF-16 units.
            decoded.byteOffsets.insert(decoded.byteOffsets.end(), length == 4 ? 2 : 1,
                                       static_cast<int>(position));
            position += length;
        }
        return decoded;
    }
    IconvConverter converter("UTF-8", systemCharset());
    std::size_t position = 0;
    while (position < text.size()) {
        // The shortest run of bytes from here that converts cleanly is one character.
        QString character;
        std::size_t length = 1;
        if (converter.isOpen()) {
            const std::size_t longest = std::min(kLongestCharacter, text.size() - position);
            for (; length <= longest; ++length) {
                std::string input(text.substr(position, length));
                char output[kLongestCharacter * kRoomPerByte];
                const ConversionResult result =
                    converter.convert(input.data(), input.size(), output, sizeof output);
                if (result.replaced == 0 && result.complete) {
                    character = QString::fromUtf8(output, static_cast<qsizetype>(result.written));
                    break;
                }
            }
            if (length > longest) {
                length = 1;
                character = QStringLiteral("?");
            }
        } else {
            character = QString(QChar(static_cast<unsigned char>(text[position])));
        }
        for (qsizetype unit = 0; unit < character.size(); ++unit) {
            decoded.byteOffsets.push_back(static_cast<int>(position));
        }
        decoded.text += character;
        position += length;
    }
    return decoded;
}

}  // namespace tk::detail
