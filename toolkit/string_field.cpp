#include "toolkit/string_field.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "toolkit/charset_bridge.h"
#include "toolkit/focus_chain.h"
#include "toolkit/input_events.h"
#include "toolkit/input_loop.h"
#include "toolkit/widget_core.h"

namespace tk {

namespace {

class LineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

    std::function<void()> onReturn;
    bool advanceOnReturn = false;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (!isReturn) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        event->accept();
        if (advanceOnReturn) {
            detail::focusNextInChain(this);
        }
        detail::invokeHook(onReturn);
    }
};

}  // namespace

struct StringField::Impl {
    LineEdit* edit = nullptr;
};

StringField::StringField()
    : Widget(detail::makeQtSide<LineEdit>()), m_impl(std::make_unique<Impl>()) {
    m_impl->edit = static_cast<LineEdit*>(qwidget());
    setCycleChain(true);
}

StringField::~StringField() = default;

void StringField::setContents(std::string_view contents) {
    m_impl->edit->setText(detail::toQt(contents));
}

std::string StringField::contents() const {
    return detail::fromQt(m_impl->edit->text());
}

void StringField::setFramed(bool framed) {
    m_impl->edit->setFrame(framed);
}

bool StringField::framed() const {
    return m_impl->edit->hasFrame();
}

void StringField::setSecret(bool secret) {
    m_impl->edit->setEchoMode(secret ? QLineEdit::Password : QLineEdit::Normal);
}

bool StringField::secret() const {
    return m_impl->edit->echoMode() == QLineEdit::Password;
}

void StringField::setAdvanceOnReturn(bool advance) {
    m_impl->edit->advanceOnReturn = advance;
}

bool StringField::advanceOnReturn() const {
    return m_impl->edit->advanceOnReturn;
}

void StringField::setOnReturn(std::function<void()> hook) {
    m_impl->edit->onReturn = std::move(hook);
}

bool StringField::type(std::string_view text) {
    return detail::sendText(m_impl->edit, detail::toQt(text));
}

bool StringField::pressReturn() {
    return detail::sendKey(m_impl->edit, Qt::Key_Return, QStringLiteral("\r"));
}

}  // namespace tk
