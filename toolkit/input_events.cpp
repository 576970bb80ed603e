#include "toolkit/input_events.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace tk::detail {

namespace {

bool sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    const QPointF local(at);
    QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

}  // namespace

bool takesInput(const QWidget* widget) {
    return widget != nullptr && widget->isVisible() && widget->isEnabled();
}

bool sendKey(QWidget* widget, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers) {
    if (!takesInput(widget)) {
        return false;
    }
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    if (!takesInput(widget)) {
        return true;  // the key closed or disabled what it was typed into
    }
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
    return true;
}

bool sendText(QWidget* widget, const QString& text) {
    if (!takesInput(widget)) {
        return false;
    }
    for (const QChar character : text) {
        if (character == QLatin1Char('\n')) {
            sendKey(widget, Qt::Key_Return, QStringLiteral("\r"));
        } else {
            sendKey(widget, Qt::Key_unknown, QString(character));
        }
    }
    return true;
}

bool sendMousePress(QWidget* widget, QPoint at) {
    return takesInput(widget) && sendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton);
}

bool sendMouseRelease(QWidget* widget, QPoint at) {
    return takesInput(widget) && sendMouse(widget, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

bool sendClick(QWidget* widget, QPoint at) {
    if (!sendMousePress(widget, at)) {
        return false;
    }
    sendMouseRelease(widget, at);
    return true;
}

bool sendDoubleClick(QWidget* widget, QPoint at) {
    if (!sendClick(widget, at)) {
        return false;
    }
    if (!takesInput(widget)) {
        return true;
    }
    sendMouse(widget, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    sendMouseRelease(widget, at);
    return true;
}

}  // namespace tk::detail
