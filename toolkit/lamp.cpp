#include "toolkit/lamp.h"

#include <QAccessible>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include "toolkit/widget_core.h"

namespace tk {

namespace {

constexpr int kDiameter = 16;

Rgb colourOf(Lamp::State state) {
    switch (state) {
        case Lamp::State::Error:
            return kErrorColour;
        case Lamp::State::Sending:
            return {255, 150, 0};
        case Lamp::State::Receiving:
            return {30, 110, 255};
        case Lamp::State::Ok:
            break;
    }
    return {20, 170, 60};
}

const char* nameOf(Lamp::State state) {
    switch (state) {
        case Lamp::State::Error:
            return "error";
        case Lamp::State::Sending:
            return "sending";
        case Lamp::State::Receiving:
            return "receiving";
        case Lamp::State::Ok:
            break;
    }
    return "ok";
}

class LampView : public QWidget {
public:
    using QWidget::QWidget;

    Lamp::State state = Lamp::State::Ok;

    QSize sizeHint() const override { return {kDiameter + 4, kDiameter + 4}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Rgb c = colourOf(state);
        const QRectF lamp(2, (height() - kDiameter) / 2.0, kDiameter, kDiameter);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(QColor(c.red, c.green, c.blue));
        painter.drawEllipse(lamp);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::white);
        const QPointF m = lamp.center();
        switch (state) {
            case Lamp::State::Error:  // an exclamation mark
                painter.drawLine(QPointF(m.x(), m.y() - 5), QPointF(m.x(), m.y() + 1));
                painter.drawPoint(QPointF(m.x(), m.y() + 4));
                break;
            case Lamp::State::Sending:  // an arrow up
                painter.drawPolygon(QPolygonF(
                    {{m.x(), m.y() - 5}, {m.x() - 4, m.y() + 3}, {m.x() + 4, m.y() + 3}}));
                break;
            case Lamp::State::Receiving:  // an arrow down
                painter.drawPolygon(QPolygonF(
                    {{m.x(), m.y() + 5}, {m.x() - 4, m.y() - 3}, {m.x() + 4, m.y() - 3}}));
                break;
            case Lamp::State::Ok:  // a plain lamp
                break;
        }
    }
};

}  // namespace

Lamp::Lamp() : Widget(detail::makeQtSide<LampView>()) {
    qwidget()->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setState(State::Ok);
}

Lamp::~Lamp() = default;

void Lamp::setState(State state) {
    m_state = state;
    auto* view = static_cast<LampView*>(qwidget());
    view->state = state;
    // The state by its name, for the help bubble and for a screen reader.
    const QString name = QString::fromLatin1(nameOf(state));
    view->setToolTip(name);
    view->setAccessibleDescription(name);
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(view, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
    detail::showNow(view);
}

Lamp::State Lamp::state() const {
    return m_state;
}

Rgb Lamp::colour() const {
    return colourOf(m_state);
}

std::string Lamp::stateName() const {
    return nameOf(m_state);
}

}  // namespace tk
