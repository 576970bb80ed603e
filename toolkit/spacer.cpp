#include "toolkit/spacer.h"
#include "toolkit/widget_core.h"

#include <QWidget>

namespace tk {

Spacer::Spacer() : Widget(detail::makeQtSide<QWidget>()) {
    // Grows with free space, but yields to controls that want to grow (text areas, lists).
    qwidget()->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

Spacer::~Spacer() = default;

void Spacer::setFixedHeight(int pixels) {
    m_fixedHeight = pixels;
    qwidget()->setFixedHeight(pixels);
}

int Spacer::fixedHeight() const {
    return m_fixedHeight;
}

}  // namespace tk
