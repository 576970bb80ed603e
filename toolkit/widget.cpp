/*
 * Base of every control: it pairs the toolkit object with its Qt widget through a WidgetCore, and
 * lets a Qt widget lead back to its control through OwnerSlot. The detail helpers serve all
 * controls: a parentless nursery widget made on demand, signal silencing over a tree, immediate
 * repaint, frame styles and PNG rendering. Most Widget methods pass straight to the Qt widget,
 * while weight goes through the parent group. Destruction unhooks the owner and disposes of the Qt
 * side unless it is marked to go with its parent.
 */
#include "toolkit/widget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QPixmap>

#include "toolkit/charset_bridge.h"
#include "toolkit/group.h"
#include "toolkit/input_loop.h"
#include "toolkit/layout_kinds.h"
#include "toolkit/widget_core.h"

namespace tk {

namespace detail {

namespace {

// QPointer becomes null when the nursery is deleted, so nursery() makes a new one next time.
QPointer<QWidget>& nurseryWidget() {
    static QPointer<QWidget> widget;
    return widget;
}

}  // namespace

QWidget* nursery() {
    QPointer<QWidget>& widget = nurseryWidget();
    if (widget == nullptr) {
        widget = new QWidget;
    }
    return widget;
}

void closeNursery() {
    // Deleting a null pointer does nothing, so this holds with no nursery or when called twice.
    delete nurseryWidget().data();
}

void silenceTree(QObject* root) {
    // The root and every descendant QObject stop emitting signals.
    root->blockSignals(true);
    for (QObject* child : root->findChildren<QObject*>()) {
        child->blockSignals(true);
    }
}

void showNow(QWidget* widget) {
    // repaint draws at once; hidden or update-disabled widgets are skipped.
    if (widget->isVisible() && widget->updatesEnabled()) {
        widget->repaint();
    }
}

void applyFrame(QFrame* widget, Frame frame) {
    switch (frame) {
        case Frame::None:
            widget->setFrameStyle(QFrame::NoFrame);
            break;
        case Frame::Group:
            widget->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
            break;
        case Frame::Text:
            widget->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            break;
        case Frame::String:
            widget->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
            break;
    }
}

bool renderWidgetToPng(QWidget* widget, const std::string& path) {
    if (widget == nullptr) {
        return false;
    }
    // A hidden widget is polished, laid out and sized so that grab has something to draw; a
    // non-empty size that was set explicitly (WA_Resized) is kept.
    if (!widget->isVisible()) {
        widget->ensurePolished();
        if (widget->layout() != nullptr) {
            widget->layout()->activate();
        }
        if (widget->size().isEmpty() || !widget->testAttribute(Qt::WA_Resized)) {
            widget->adjustSize();
        }
    } else {
        // As the window system would show it: what waits to be laid out (a picture that has
        // just been placed) is laid out first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    const QPixmap picture = widget->grab();
    // False for an empty grab or a failed save.
    return !picture.isNull() && picture.save(QString::fromStdString(path), "PNG");
}

}  // namespace detail

Widget::Widget(QWidget* widget) : m_core(std::make_unique<detail::WidgetCore>()) {
    m_core->widget = widget;
    // Only Qt sides derived from OwnerSlot record their control, and owning() reads that record.
    if (auto* slot = dynamic_cast<detail::OwnerSlot*>(widget)) {
        slot->owner = this;
    }
}

Widget::~Widget() {
    QWidget* widget = m_core->widget;
    if (widget == nullptr) {
        return;  // gone with its parent already
    }
    // Clears the back pointer so that owning() stops returning this object.
    if (auto* slot = dynamic_cast<detail::OwnerSlot*>(widget)) {
        slot->owner = nullptr;
    }
    // A Qt side marked to go with its parent is left to Qt; otherwise disposeQtWidget takes it.
    if (!m_core->qtSideGoesWithParent) {
        detail::disposeQtWidget(widget);
    }
}

QWidget* Widget::qwidget() const {
    return m_core->widget;
}

Widget* Widget::owning(const QWidget* widget) {
    // Walks up from the widget through its parents and returns the nearest control that claims
    // one, so an inner Qt widget maps to its control.
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const auto* slot = dynamic_cast<const detail::OwnerSlot*>(w);
        if (slot != nullptr && slot->owner != nullptr) {
            return slot->owner;
        }
    }
    return nullptr;
}

void Widget::setHidden(bool hidden) {
    // A control not yet in a group waits in the toolkit's hidden holder: showing it there only
    // marks it to be shown with the group it joins, never as a window of its own.
    m_core->widget->setHidden(hidden);
}

bool Widget::hidden() const {
    return m_core->widget->isHidden();
}

void Widget::setDisabled(bool disabled) {
    m_core->widget->setDisabled(disabled);
}

bool Widget::disabled() const {
    // Only the control's own state: a sleeping window disables everything in it for a while.
    return m_core->widget->testAttribute(Qt::WA_ForceDisabled);
}

void Widget::setHelp(std::string_view text) {
    m_core->widget->setToolTip(detail::toQt(text));
}

std::string Widget::help() const {
    return detail::fromQt(m_core->widget->toolTip());
}

void Widget::setAccessibleName(std::string_view name) {
    m_core->widget->setAccessibleName(detail::toQt(name));
}

void Widget::setAccessibleDescription(std::string_view description) {
    m_core->widget->setAccessibleDescription(detail::toQt(description));
}

void Widget::setCycleChain(bool inChain) {
    m_core->widget->setFocusPolicy(inChain ? Qt::StrongFocus : Qt::NoFocus);
}

bool Widget::inCycleChain() const {
    // Tests the tab bit only: StrongFocus includes it and NoFocus does not.
    return (m_core->widget->focusPolicy() & Qt::TabFocus) != 0;
}

void Widget::setWeight(int weight) {
    m_core->weight = weight;
    // Without a parent group the weight is only stored.
    if (m_core->parent != nullptr) {
        m_core->parent->applyWeight(*this);
    }
}

int Widget::weight() const {
    return m_core->weight;
}

Group* Widget::parentGroup() const {
    return m_core->parent;
}

bool Widget::renderToPng(const std::string& path) const {
    return detail::renderWidgetToPng(m_core->widget, path);
}

}  // namespace tk
