#include "toolkit/spacer.h"

#include <QWidget>

namespace tk {

Spacer::Spacer() : Widget(new QWidget) {
    qwidget()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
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
