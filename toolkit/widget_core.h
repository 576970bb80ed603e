#pragma once

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include "toolkit/layout_kinds.h"
#include "toolkit/widget.h"

namespace tk {
class Group;
}

namespace tk::detail {

struct WidgetCore {
    QPointer<QWidget> widget;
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

// The hidden Qt widget that holds the Qt sides of controls until they join a group or a
// window. A widget made without a parent would be a window until then, and Qt gives every
// window data of its own (a few hundred bytes) that it keeps after the widget has found a
// parent. Made on first use; closeNursery deletes it (the toolkit does, as it closes).
QWidget* nursery();
void closeNursery();

// What the Qt side of a control knows of the control: nullptr once the control has gone.
struct OwnerSlot {
    Widget* owner = nullptr;
};

template <class Base>
class QtSide : public Base, public OwnerSlot {
public:
    using Base::Base;
};

// Makes the Qt side of a control: a `Base` that knows its control, in the nursery. Every
// control's Qt side is made with it (Widget::owning finds controls by it).
template <class Base>
Base* makeQtSide() {
    return new QtSide<Base>(nursery());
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
