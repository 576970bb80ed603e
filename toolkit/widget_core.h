#pragma once

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include "toolkit/group.h"
#include "toolkit/widget.h"

namespace tk {
class Group;
}

namespace tk::detail {

struct WidgetCore {
    QPointer<QWidget> widget;
    const QWidget* registered = nullptr;  // the key of this control in the table of owners
    Group* parent = nullptr;
    int weight = 0;
    // The Qt side goes with the Qt side of an enclosing control that is disposed of as a
    // whole; the control itself then leaves it alone.
    bool qtSideGoesWithParent = false;
};

// The toolkit's own access to the core of a control.
struct WidgetCoreAccess {
    static WidgetCore& of(Widget& widget) { return *widget.m_core; }
};

// Marks `widget` as part of an enclosing control that is disposed of as a whole: its Qt side
// is deleted with that control's.
inline void leaveQtSideToParent(Widget& widget) {
    WidgetCoreAccess::of(widget).qtSideGoesWithParent = true;
}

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
