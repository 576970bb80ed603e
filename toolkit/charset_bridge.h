#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <vector>

// Texts cross the toolkit in the system character set (the "Charset" variable); Qt works in
// Unicode. These convert at that boundary, in both directions.
namespace tk::detail {

QString toQt(std::string_view text);

// Characters that the system character set cannot represent become "?".
std::string fromQt(const QString& text);

// A text converted for display together with, for every UTF-16 unit of `text`, the byte
// offset in the source at which its character starts.
struct DecodedText {
    QString text;
    std::vector<int> byteOffsets;
};

DecodedText toQtWithOffsets(std::string_view text);

}  // namespace tk::detail
