/*
 * Wraps a QPushButton as a toolkit Button. Impl keeps the label as given and the release hook. The
 * label reaches Qt through the mnemonic conversion, and Qt's clicked signal runs the hook through
 * invokeHook. The driving methods send synthetic mouse events to the button's centre, and setFlat
 * restyles the button as an underlined link.
 */
#include "toolkit/button.h"

#include <QFont>
#include <QPalette>
#include <QPushButton>

#include "toolkit/charset_bridge.h"
#include "toolkit/input_events.h"
#include "toolkit/input_loop.h"
#include "toolkit/mnemonic.h"
#include "toolkit/widget_core.h"

namespace tk {

struct Button::Impl {
    QPushButton* button = nullptr;
    std::string label;
    std::function<void()> onRelease;
};

Button::Button(std::string_view label)
    : Widget(detail::makeQtSide<QPushButton>()), m_impl(std::make_unique<Impl>()) {
    m_impl->button = static_cast<QPushButton*>(qwidget());
    // With auto-default off, a focused button does not become a dialog's default button for Enter.
    m_impl->button->setAutoDefault(false);
    // The lambda captures the Impl, not the Button, and the button is the connection's context, so
    // the connection ends with it. The hook is read at click time, so setOnRelease can replace it
    // later.
    QObject::connect(m_impl->button, &QPushButton::clicked, m_impl->button,
                     [impl = m_impl.get()] { detail::invokeHook(impl->onRelease); });
    setLabel(label);
}

Button::~Button() = default;

void Button::setLabel(std::string_view label) {
    m_impl->label = label;
    m_impl->button->setText(detail::toQt(detail::labelWithMnemonic(label)));
}

std::string Button::label() const {
    return m_impl->label;
}

std::string Button::shownLabel() const {
    // Qt's own form without its shortcut marks.
    QString shown = m_impl->button->text();
    // An escaped "&&" is parked as a control character so that removing single marks spares it.
    // For example, "&Save && Quit" becomes "Save & Quit".
    shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    shown.remove(QLatin1Char('&'));
    shown.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return detail::fromQt(shown);
}

void Button::setFlat(bool flat) {
    QPushButton* button = m_impl->button;
    // Unchanged flatness leaves font, palette, size policy and cursor as they are.
    if (flat == button->isFlat()) {
        return;
    }
    button->setFlat(flat);
    QFont font = button->font();
    font.setUnderline(flat);
    button->setFont(font);
    QPalette palette = button->palette();
    // Unflat goes back to the window text colour, not to a colour saved before.
    palette.setColor(QPalette::ButtonText,
                     flat ? palette.color(QPalette::Link) : palette.color(QPalette::WindowText));
    button->setPalette(palette);
    // A link is as wide as its text and stands at the start of its place.
    button->setSizePolicy(flat ? QSizePolicy::Maximum : QSizePolicy::Minimum,
                          button->sizePolicy().verticalPolicy());
    if (flat) {
        button->setCursor(Qt::PointingHandCursor);
    } else {
        button->unsetCursor();
    }
}

bool Button::flat() const {
    return m_impl->button->isFlat();
}

void Button::setOnRelease(std::function<void()> hook) {
    m_impl->onRelease = std::move(hook);
}

bool Button::press() {
    // The button's own centre, so the press lands on it whatever its size.
    return detail::sendMousePress(m_impl->button, m_impl->button->rect().center());
}

bool Button::release() {
    return detail::sendMouseRelease(m_impl->button, m_impl->button->rect().center());
}

bool Button::click() {
    return detail::sendClick(m_impl->button, m_impl->button->rect().center());
}

bool Button::pressed() const {
    return m_impl->button->isDown();
}

}  // namespace tk
