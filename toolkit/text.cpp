#include "toolkit/text.h"

#include <QLabel>

#include "toolkit/charset_bridge.h"
#include "toolkit/rich_text.h"
#include "toolkit/styled_text.h"
#include "toolkit/widget_core.h"

namespace tk {

struct Text::Impl {
    QLabel* label = nullptr;
    std::string contents;
    Frame frame = Frame::None;
    bool plain = false;
};

Text::Text(std::string_view contents) : Widget(new QLabel), m_impl(std::make_unique<Impl>()) {
    m_impl->label = static_cast<QLabel*>(qwidget());
    m_impl->label->setTextInteractionFlags(Qt::NoTextInteraction);
    setContents(contents);
}

Text::~Text() = default;

void Text::setContents(std::string_view contents) {
    m_impl->contents = contents;
    show();
    detail::showNow(m_impl->label);
}

std::string Text::contents() const {
    return m_impl->contents;
}

std::string Text::shownText() const {
    if (m_impl->plain) {
        return m_impl->contents;
    }
    std::string shown;
    for (const detail::StyledLine& line : detail::parseStyledText(m_impl->contents)) {
        for (const detail::StyledRun& run : line.runs) {
            shown.append(line.text, run.start, run.length);
        }
        shown.push_back('\n');
    }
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
    QFont font = m_impl->label->font();
    font.setBold(bold);
    m_impl->label->setFont(font);
}

bool Text::bold() const {
    return m_impl->label->font().bold();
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

void Text::show() {
    QLabel* label = m_impl->label;
    const std::string& contents = m_impl->contents;
    if (m_impl->plain || !detail::hasEscapes(contents)) {
        label->setTextFormat(Qt::PlainText);
        label->setText(detail::toQt(contents));
        return;
    }
    label->setTextFormat(Qt::RichText);
    label->setText(detail::styledTextToHtml(detail::parseStyledText(contents)));
}

}  // namespace tk
