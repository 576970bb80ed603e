#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Texts for display carry their styles as escape sequences (ESC is the byte 0x1B):
//   ESC "u" underline, ESC "b" bold, ESC "i" italic, ESC "n" back to normal (ends all three),
//   ESC "p[n]" pen n of the showing control's colour table,
//   ESC "c" centred, ESC "l" left, ESC "r" right (for the whole line).
// Styles carry on from line to line. The link marker byte 0x01 stays in a line's text but is
// never shown. Other escapes are dropped with the character that follows them.
namespace tk::detail {

constexpr char kEscape = '\x1b';
constexpr char kLinkMarker = '\x01';

enum class Alignment { Left, Centre, Right };

struct TextStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int pen = -1;  // -1: the normal text colour

    bool operator==(const TextStyle&) const = default;
};

// A piece of a line shown in one style: bytes [start, start + length) of the line's text.
struct StyledRun {
    std::size_t start = 0;
    std::size_t length = 0;
    TextStyle style;
};

struct StyledLine {
    std::string text;  // the line without escapes, link markers kept
    std::vector<StyledRun> runs;
    Alignment alignment = Alignment::Left;
};

// Splits `text` at its line feeds and interprets the escapes; always at least one line.
std::vector<StyledLine> parseStyledText(std::string_view text);

bool hasEscapes(std::string_view text);

}  // namespace tk::detail
