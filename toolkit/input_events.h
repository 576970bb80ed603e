#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;

// Input for a control delivered through its window, as the window system delivers it: mouse
// buttons at a point of the window (Qt finds the widget under it, grabs the pointer on the
// press and makes a double-click of two quick clicks), keys to the window's focus (shortcuts
// first). Scripted input and the controls' driving functions use these, so that the toolkit's
// own event handling runs as it does for a user.
//
// Each returns false, sending nothing, when the widget takes no input (hidden, disabled,
// sleeping window, or a window that another modal window blocks) or when the point of the
// widget cannot be reached (covered by another widget). A point in a scrolled area is
// scrolled into view first.
namespace tk::detail {

bool takesInput(const QWidget* widget);
// Keys go to `widget`: it takes the input focus first, as after a click into it.
bool sendKey(QWidget* widget, Qt::Key key, const QString& text = {},
             Qt::KeyboardModifiers modifiers = Qt::NoModifier);
bool sendText(QWidget* widget, const QString& text);
// Keys to the window of `widget` as they are, wherever the focus is (shortcuts, menu keys).
bool sendWindowKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers);
bool sendMousePress(QWidget* widget, QPoint at);
bool sendMouseRelease(QWidget* widget, QPoint at);
bool sendClick(QWidget* widget, QPoint at);
bool sendDoubleClick(QWidget* widget, QPoint at);
// The close gadget of the window that `widget` is the top of.
bool sendCloseRequest(QWidget* window);

}  // namespace tk::detail
