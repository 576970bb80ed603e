#include "toolkit/gauge.h"
#include "toolkit/widget_core.h"

#include <QProgressBar>

#include <algorithm>

namespace tk {

namespace {

constexpr int kDefaultMaximum = 100;

}  // namespace

Gauge::Gauge() : Widget(detail::makeQtSide<QProgressBar>()) {
    auto* bar = static_cast<QProgressBar*>(qwidget());
    bar->setOrientation(Qt::Horizontal);
    bar->setRange(0, kDefaultMaximum);
    bar->setValue(0);
}

Gauge::~Gauge() = default;

void Gauge::setMaximum(int maximum) {
    static_cast<QProgressBar*>(qwidget())->setMaximum(std::max(1, maximum));
    setValue(m_value);
}

int Gauge::maximum() const {
    return static_cast<const QProgressBar*>(qwidget())->maximum();
}

void Gauge::setValue(int value) {
    m_value = value;
    auto* bar = static_cast<QProgressBar*>(qwidget());
    // The bar paints a changed value at once by itself.
    bar->setValue(std::clamp(value, 0, bar->maximum()));
}

int Gauge::value() const {
    return m_value;
}

int Gauge::shownValue() const {
    return static_cast<const QProgressBar*>(qwidget())->value();
}

}  // namespace tk
