/*
 * Shows a text string in a Qt label, keeping the raw contents and the frame, bold, plain and
 * colour settings in Impl. Every change of contents, bold or plain goes through show(), which
 * picks one of three renderings. Plain text is used when plain is set or there are no escapes.
 * Plain text in a styled font is used when the parsed text is one left-aligned line in one style
 * without a pen. Otherwise the label shows rich text built from the parsed lines. shownText parses
 * the contents the same way to give what the reader sees, while colour lives apart from all this
 * on the label's palette.
 */
#include "toolkit/text.h"

#include <QLabel>
#include <QPalette>

#include "toolkit/charset_bridge.h"
#include "toolkit/rich_text.h"
#include "toolkit/styled_text.h"
#include "toolkit/widget_core.h"

namespace tk {

struct Text::Impl {
    // Points at the QLabel the base Widget was built with; set once in the constructor.
    QLabel* label = nullptr;
    // The contents exactly as given, escapes included; show() renders from them each time and
    // contents() returns them unchanged.
    std::string contents;
    Frame frame = Frame::None;
    bool plain = false;
    bool bold = false;  // the whole text, whatever its escapes say
    // Empty means the label follows its window's palette.
    std::optional<Rgb> colour;
};

Text::Text(std::string_view contents)
    : Widget(detail::makeQtSide<QLabel>()), m_impl(std::make_unique<Impl>()) {
    // The cast holds because the base was built from the QLabel made just above.
    m_impl->label = static_cast<QLabel*>(qwidget());
    // The label's text can be neither selected nor clicked.
    m_impl->label->setTextInteractionFlags(Qt::NoTextInteraction);
    setContents(contents);
}

Text::~Text() = default;

void Text::setContents(std::string_view contents) {
    m_impl->contents = contents;
    // After show() sets text and font, showNow repaints at once if the label is visible with
    // updates on, so the new text appears before control returns to the input loop.
    show();
    detail::showNow(m_impl->label);
}

std::string Text::contents() const {
    return m_impl->contents;
}

std::string Text::shownText() const {
    // Plain contents are shown byte for byte, so nothing is stripped.
    if (m_impl->plain) {
        return m_impl->contents;
    }
    std::string shown;
    // Each parsed line adds only the bytes its runs cover, which leaves out the escapes, then a
    // newline; lines "ab" and "c" give "ab\nc\n".
    for (const detail::StyledLine& line : detail::parseStyledText(m_impl->contents)) {
        for (const detail::StyledRun& run : line.runs) {
            shown.append(line.text, run.start, run.length);
        }
        shown.push_back('\n');
    }
    // Drops the newline after the last line, so the example above gives "ab\nc".
    shown.pop_back();
    return shown;
}

void Text::setFrame(Frame frame) {
    m_impl->frame = frame;
    detail::applyFrame(m_impl->label, frame);
}

Frame Text::frame() const {
    return m_impl->frame;
}

void Text::setBold(bool bold) {
    m_impl->bold = bold;
    show();
}

bool Text::bold() const {
    return m_impl->bold;
}

void Text::setPlain(bool plain) {
    m_impl->plain = plain;
    show();
}

bool Text::plain() const {
    return m_impl->plain;
}

void Text::setWrapped(bool wrapped) {
    m_impl->label->setWordWrap(wrapped);
}

bool Text::wrapped() const {
    return m_impl->label->wordWrap();
}

void Text::setColour(std::optional<Rgb> colour) {
    m_impl->colour = colour;
    QLabel* label = m_impl->label;
    if (!colour) {
        // A palette with no role of its own: the label follows its window's again.
        label->setPalette(QPalette());
        return;
    }
    // Starts from the label's present palette so only the window-text role changes.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(colour->red, colour->green, colour->blue));
    label->setPalette(palette);
}

std::optional<Rgb> Text::colour() const {
    return m_impl->colour;
}

Rgb Text::shownColour() const {
    // Reads the palette back, so with no colour set this is the inherited window-text colour.
    const QColor shown = m_impl->label->palette().color(QPalette::WindowText);
    return {static_cast<std::uint8_t>(shown.red()), static_cast<std::uint8_t>(shown.green()),
            static_cast<std::uint8_t>(shown.blue())};
}

namespace {

// A text in one style on one left-aligned line: Qt shows it as plain text in a styled font,
// without the rich-text document a styled label needs.
bool oneStyle(const std::vector<detail::StyledLine>& lines, detail::TextStyle& style) {
    // Several lines or any alignment other than left need the rich-text layout.
    if (lines.size() != 1 || lines.front().alignment != detail::Alignment::Left) {
        return false;
    }
    const std::vector<detail::StyledRun>& runs = lines.front().runs;
    for (const detail::StyledRun& run : runs) {
        // Any run styled differently from the first needs rich text.
        if (!(run.style == runs.front().style)) {
            return false;
        }
    }
    // A line with no runs counts as the default style.
    style = runs.empty() ? detail::TextStyle{} : runs.front().style;
    // Only a negative pen qualifies, so a text with a pen goes to rich text.
    return style.pen < 0;
}

// The label's font with the text's style; `bold` makes all of it bold.
void applyStyle(QLabel* label, bool bold, const detail::TextStyle& style) {
    QFont font = label->font();
    font.setBold(bold || style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    // The font is set only when it differs from the label's present one.
    if (font != label->font()) {
        label->setFont(font);
    }
}

}  // namespace

void Text::show() {
    QLabel* label = m_impl->label;
    const std::string& contents = m_impl->contents;
    // The bold flag still applies here through the font.
    if (m_impl->plain || !detail::hasEscapes(contents)) {
        label->setTextFormat(Qt::PlainText);
        label->setText(detail::toQt(contents));
        // The empty style clears italic and underline left over from an earlier styled text.
        applyStyle(label, m_impl->bold, {});
        return;
    }
    const std::vector<detail::StyledLine> lines = detail::parseStyledText(contents);
    detail::TextStyle style;
    if (oneStyle(lines, style)) {
        QString shown;
        // Joins the bytes of the runs, dropping the escapes between them.
        for (const detail::StyledRun& run : lines.front().runs) {
            shown +=
                detail::toQt(std::string_view(lines.front().text).substr(run.start, run.length));
        }
        label->setTextFormat(Qt::PlainText);
        label->setText(shown);
        applyStyle(label, m_impl->bold, style);
        return;
    }
    // Resets the font to plain (bold only if the flag says so) so that the styles come from the
    // HTML.
    applyStyle(label, m_impl->bold, {});
    label->setTextFormat(Qt::RichText);
    label->setText(detail::styledTextToHtml(lines));
}

}  // namespace tk
