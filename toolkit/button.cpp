#include "toolkit/button.h"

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
    m_impl->button->setAutoDefault(false);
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

void Button::setOnRelease(std::function<void()> hook) {
    m_impl->onRelease = std::move(hook);
}

bool Button::press() {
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
