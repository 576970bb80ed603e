#pragma once

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include "toolkit/group.h"

namespace tk {
class Group;
}

namespace tk::detail {

struct WidgetCore {
    QPointer<QWidget> widget;
    Group* parent = nullptr;
    int weight = 0;
};

// Keeps a Qt object tree from calling back into the toolkit while it is taken apart.
void silenceTree(QObject* root);

// Paints `widget` now when it is shown: attributes set while a long action runs (status line,
// lamp, gauge) are seen at once, not only when the action has returned to the input loop.
void showNow(QWidget* widget);

// Draws the frame kind `frame` around a Qt frame.
void applyFrame(QFrame* widget, Frame frame);

// Renders `widget` (laid out first when it has never been shown) into a PNG file.
bool renderWidgetToPng(QWidget* widget, const std::string& path);

}  // namespace tk::detail
