#include "toolkit/styled_text.h"

namespace tk::detail {

namespace {

struct Parser {
    std::vector<StyledLine> lines;
    TextStyle style;
    Alignment alignment = Alignment::Left;

    StyledLine& line() { return lines.back(); }

    void newLine() {
        lines.emplace_back();
        line().alignment = alignment;
    }

    void appendShown(char byte) {
        StyledLine& current = line();
        const std::size_t at = current.text.size();
        current.text.push_back(byte);
        if (!current.runs.empty()) {
            StyledRun& last = current.runs.back();
            if (last.style == style && last.start + last.length == at) {
                ++last.length;
                return;
            }
        }
        current.runs.push_back({at, 1, style});
    }

    void setAlignment(Alignment a) {
        alignment = a;
        line().alignment = a;
    }

    // Interprets the escape whose letter is at `i`; returns the index of its last byte.
    std::size_t escape(std::string_view text, std::size_t i) {
        switch (text[i]) {
            case 'u':
                style.underline = true;
                break;
            case 'b':
                style.bold = true;
                break;
            case 'i':
                style.italic = true;
                break;
            case 'n':
                style.underline = style.bold = style.italic = false;
                break;
            case 'c':
                setAlignment(Alignment::Centre);
                break;
            case 'l':
                setAlignment(Alignment::Left);
                break;
            case 'r':
                setAlignment(Alignment::Right);
                break;
            case 'p':
                return pen(text, i);
            default:
                break;
        }
        return i;
    }

    // ESC "p[n]": a malformed one is dropped up to its letter, the rest stays text.
    std::size_t pen(std::string_view text, std::size_t i) {
        std::size_t j = i + 1;
        if (j >= text.size() || text[j] != '[') {
            return i;
        }
        int number = 0;
        std::size_t digits = 0;
        for (++j; j < text.size() && text[j] >= '0' && text[j] <= '9' && digits < 4; ++j) {
            number = number * 10 + (text[j] - '0');
            ++digits;
        }
        if (digits == 0 || j >= text.size() || text[j] != ']') {
            return i;
        }
        style.pen = number;
        return j;
    }
};

}  // namespace

std::vector<StyledLine> parseStyledText(std::string_view text) {
    Parser parser;
    parser.newLine();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char byte = text[i];
        if (byte == '\n') {
            parser.newLine();
        } else if (byte == kEscape) {
            if (i + 1 < text.size()) {
                i = parser.escape(text, i + 1);
            }
        } else if (byte == kLinkMarker) {
            parser.line().text.push_back(byte);
        } else {
            parser.appendShown(byte);
        }
    }
    return parser.lines;
}

bool hasEscapes(std::string_view text) {
    return text.find(kEscape) != std::string_view::npos ||
           text.find(kLinkMarker) != std::string_view::npos;
}

}  // namespace tk::detail
