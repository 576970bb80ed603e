#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;

// Real input events sent straight to a widget, as the window system would deliver them.
// Each returns false when the widget took no input (hidden, disabled, sleeping window).
namespace tk::detail {

bool takesInput(const QWidget* widget);
bool sendKey(QWidget* widget, Qt::Key key, const QString& text = {},
             Qt::KeyboardModifiers modifiers = Qt::NoModifier);
bool sendText(QWidget* widget, const QString& text);
bool sendMousePress(QWidget* widget, QPoint at);
bool sendMouseRelease(QWidget* widget, QPoint at);
bool sendClick(QWidget* widget, QPoint at);
bool sendDoubleClick(QWidget* widget, QPoint at);

}  // namespace tk::detail
