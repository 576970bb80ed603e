#include "toolkit/group_frame.h"

#include <QLayout>
#include <QPainter>

namespace tk::detail {

void GroupFrame::setBackgroundPicture(const QPixmap& picture) {
    m_background = picture;
    setAutoFillBackground(false);
    update();
}

void GroupFrame::holdLayout(bool hold) {
    // A disabled layout ignores every request and resize until it is enabled again.
    setUpdatesEnabled(!hold);
    if (layout() != nullptr) {
        layout()->setEnabled(!hold);
        if (!hold) {
            layout()->activate();
        }
    }
}

void GroupFrame::paintEvent(QPaintEvent* event) {
    if (!m_background.isNull()) {
        QPainter painter(this);
        painter.drawTiledPixmap(rect(), m_background);
    }
    QFrame::paintEvent(event);
}

}  // namespace tk::detail
