#include "toolkit/input_events.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "toolkit/input_loop.h"

namespace tk::detail {

namespace {

enum class MouseAction { Press, Release, Click, DoubleClick };

// Scrolls every scrolling area around `widget` so that its point `at` can be seen.
void scrollIntoView(QWidget* widget, QPoint at) {
    // Places come from the layout: lay out what is pending first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QWidget* w = widget->parentWidget(); w != nullptr && !w->isWindow();
         w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        if (area == nullptr || area->widget() == nullptr || !area->widget()->isAncestorOf(widget)) {
            continue;
        }
        const QPoint inContent = widget->mapTo(area->widget(), at);
        constexpr int kMargin = 8;
        area->ensureVisible(inContent.x(), inContent.y(), kMargin, kMargin);
    }
}

// The window of `widget` and the point of it that shows `at` of the widget; false when the
// widget does not show there.
bool locate(QWidget* widget, QPoint at, QWindow*& window, QPoint& inWindow) {
    scrollIntoView(widget, at);
    QWidget* top = widget->window();
    window = top->windowHandle();
    if (window == nullptr) {
        return false;
    }
    inWindow = widget->mapTo(top, at);
    if (!top->rect().contains(inWindow)) {
        return false;
    }
    QWidget* hit = top->childAt(inWindow);
    if (hit == nullptr) {
        hit = top;
    }
    return hit == widget || widget->isAncestorOf(hit);
}

bool sendMouse(MouseAction action, QWidget* widget, QPoint at) {
    InputScope scope;
    QWindow* window = nullptr;
    QPoint inWindow;
    if (!takesInput(widget) || !locate(widget, at, window, inWindow)) {
        return false;
    }
    switch (action) {
        case MouseAction::Press:
            QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, inWindow);
            break;
        case MouseAction::Release:
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, inWindow);
            break;
        case MouseAction::Click:
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, inWindow);
            break;
        case MouseAction::DoubleClick:
            QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, inWindow);
            break;
    }
    return true;
}

// Typing goes to the active window, as the user's keyboard does.
void activate(QWidget* top) {
    if (!top->isActiveWindow()) {
        top->activateWindow();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void sendKeyToWindow(QWidget* top, Qt::Key key, const QString& text,
                     Qt::KeyboardModifiers modifiers) {
    activate(top);
    if (QWindow* window = top->windowHandle()) {
        QTest::sendKeyEvent(QTest::Click, window, key, text, modifiers);
    }
}

}  // namespace

bool takesInput(const QWidget* widget) {
    if (widget == nullptr || !widget->isVisible() || !widget->isEnabled()) {
        return false;
    }
    // A modal window takes all input while it is open.
    const QWidget* modal = QApplication::activeModalWidget();
    return modal == nullptr || modal == widget->window();
}

bool sendKey(QWidget* widget, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers) {
    InputScope scope;
    if (!takesInput(widget)) {
        return false;
    }
    QWidget* top = widget->window();
    activate(top);
    if (!widget->hasFocus()) {
        widget->setFocus(Qt::OtherFocusReason);
    }
    sendKeyToWindow(top, key, text, modifiers);
    return true;
}

bool sendText(QWidget* widget, const QString& text) {
    InputScope scope;
    if (!takesInput(widget)) {
        return false;
    }
    // One key a character: a character beyond the BMP comes as one event with both halves
    // of its surrogate pair, as the window system sends it.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar character = text[i];
        if (character == QLatin1Char('\n')) {
            sendKey(widget, Qt::Key_Return, QStringLiteral("\r"));
        } else if (character.isHighSurrogate() && i + 1 < text.size() &&
                   text[i + 1].isLowSurrogate()) {
            sendKey(widget, Qt::Key_unknown, text.mid(i, 2));
            ++i;
        } else {
            sendKey(widget, Qt::Key_unknown, QString(character));
        }
    }
    return true;
}

bool sendWindowKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    InputScope scope;
    if (!takesInput(widget)) {
        return false;
    }
    sendKeyToWindow(widget->window(), key, {}, modifiers);
    return true;
}

bool sendMousePress(QWidget* widget, QPoint at) {
    return sendMouse(MouseAction::Press, widget, at);
}

bool sendMouseRelease(QWidget* widget, QPoint at) {
    return sendMouse(MouseAction::Release, widget, at);
}

bool sendClick(QWidget* widget, QPoint at) {
    return sendMouse(MouseAction::Click, widget, at);
}

bool sendDoubleClick(QWidget* widget, QPoint at) {
    return sendMouse(MouseAction::DoubleClick, widget, at);
}

bool sendCloseRequest(QWidget* window) {
    InputScope scope;
    if (!takesInput(window) || window->windowHandle() == nullptr) {
        return false;
    }
    window->windowHandle()->close();
    return true;
}

}  // namespace tk::detail
