#include "toolkit/scroll_area.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

#include "toolkit/group.h"
#include "toolkit/widget_core.h"

namespace tk {

struct ScrollArea::Impl {
    QScrollArea* area = nullptr;
    std::unique_ptr<Group> content;
};

ScrollArea::ScrollArea()
    : Widget(detail::makeQtSide<QScrollArea>()), m_impl(std::make_unique<Impl>()) {
    Impl& d = *m_impl;
    d.area = static_cast<QScrollArea*>(qwidget());
    d.area->setWidgetResizable(true);
    // The content follows the width of the area; a horizontal scroll bar comes only when the
    // area is narrower than the content's least width (a row of photos at their own size), so
    // that nothing is cut off out of reach.
    d.area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The keys that would scroll it belong to the window, which moves through the content.
    d.area->setFocusPolicy(Qt::NoFocus);
    d.content = std::make_unique<Group>(Orientation::Vertical);
    // The members keep the height they need, at the top; the space below stays empty.
    d.content->qwidget()->layout()->setAlignment(Qt::AlignTop);
    d.area->setWidget(d.content->qwidget());
}

ScrollArea::~ScrollArea() {
    // The content's Qt side is the area's widget, and goes with it.
    detail::leaveQtSideToParent(*m_impl->content);
    m_impl->content.reset();
}

Group& ScrollArea::content() {
    return *m_impl->content;
}

void ScrollArea::setBackground(std::string_view pictureFile) {
    m_impl->content->setBackground(pictureFile);
}

std::string ScrollArea::background() const {
    return m_impl->content->background();
}

int ScrollArea::scrollPosition() const {
    return m_impl->area->verticalScrollBar()->value();
}

void ScrollArea::scrollToTop() {
    m_impl->area->verticalScrollBar()->setValue(0);
}

void ScrollArea::scrollToEnd() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QScrollBar* bar = m_impl->area->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void ScrollArea::scrollPages(int pages) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QScrollBar* bar = m_impl->area->verticalScrollBar();
    bar->setValue(bar->value() + pages * bar->pageStep());
}

void ScrollArea::scrollTo(const Widget& member) {
    // Places come from the layout: lay out what is pending first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_impl->area->ensureWidgetVisible(member.qwidget());
}

}  // namespace tk
