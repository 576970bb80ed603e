#include "toolkit/group_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace tk::detail {

namespace {

constexpr int kHighlightWidth = 3;
constexpr int kAccentWidth = 5;

}  // namespace

void GroupFrame::setBackgroundPicture(const QPixmap& picture) {
    m_background = picture;
    setAutoFillBackground(false);
    update();
}

void GroupFrame::setTitle(const QString& title) {
    if (title == m_title) {
        return;
    }
    m_title = title;
    measureTitle();
    updateGeometry();
    update();
}

QFont GroupFrame::titleFont() const {
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

void GroupFrame::measureTitle() {
    if (m_title.isEmpty()) {
        m_titleSize = QSize();
        return;
    }
    const QFontMetrics metrics(titleFont());
    m_titleSize = QSize(metrics.horizontalAdvance(m_title), metrics.height());
}

QSize GroupFrame::withTitle(QSize size) const {
    if (!m_title.isEmpty() && layout() != nullptr) {
        const QMargins margins = layout()->contentsMargins();
        const int width = m_titleSize.width() + margins.left() + margins.right() + 2 * frameWidth();
        size.setWidth(std::max(size.width(), width));
    }
    return size;
}

QSize GroupFrame::sizeHint() const {
    return withTitle(QFrame::sizeHint());
}

QSize GroupFrame::minimumSizeHint() const {
    return withTitle(QFrame::minimumSizeHint());
}

void GroupFrame::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange && !m_title.isEmpty() && layout() != nullptr) {
        // The title's line follows the font.
        measureTitle();
        const QMargins margins = layout()->contentsMargins();
        const int framed = margins.left();
        layout()->setContentsMargins(margins.left(), framed + titleHeight() + layout()->spacing(),
                                     margins.right(), margins.bottom());
    }
}

void GroupFrame::setHighlighted(bool highlighted) {
    if (highlighted != m_highlighted) {
        m_highlighted = highlighted;
        update();
    }
}

void GroupFrame::setAccented(bool accented) {
    if (accented != m_accented) {
        m_accented = accented;
        update();
    }
}

void GroupFrame::holdLayout(bool hold) {
    QLayout* members = layout();
    if (!hold && members != nullptr && isVisible()) {
        showWaitingMembers(*members);
    }
    // A disabled layout ignores every request and resize until it is enabled again.
    setUpdatesEnabled(!hold);
    if (members != nullptr) {
        members->setEnabled(!hold);
        if (!hold) {
            members->activate();
        }
    }
}

void GroupFrame::showWaitingMembers(QLayout& members) {
    // Members added to a shown group wait to be shown until Qt is back in its input loop, and
    // a layout leaves hidden members out. Shown one by one, each would lay out the group anew
    // and first lay itself out at a size it never keeps; a group that has to grow for them
    // would first squeeze them into the size it had. So they count as shown while the group
    // takes its new size from what holds it and lays them out once, and are then shown at
    // their places with the layout still held.
    const QList<QPointer<QWidget>> waiting = waitingMembers();
    if (waiting.isEmpty()) {
        return;
    }
    // Those that keep their place when hidden count already.
    QList<QPointer<QWidget>> counted;
    for (const QPointer<QWidget>& member : waiting) {
        if (!member->sizePolicy().retainSizeWhenHidden()) {
            keepPlaceWhenHidden(member, true);
            counted.push_back(member);
        }
    }
    if (QWidget* holder = parentWidget()) {
        updateGeometry();
        QCoreApplication::sendPostedEvents(holder, QEvent::LayoutRequest);
    }
    members.setEnabled(true);
    members.activate();
    members.setEnabled(false);
    // Showing runs the hooks of what is shown (an editor's set-up), which may hide or dispose
    // of members still waiting.
    for (const QPointer<QWidget>& member : waiting) {
        if (isWaiting(member)) {
            member->show();
        }
    }
    for (const QPointer<QWidget>& member : counted) {
        if (member != nullptr) {
            keepPlaceWhenHidden(member, false);
        }
    }
}

bool GroupFrame::isWaiting(const QWidget* member) {
    // As Qt would show it once back in its input loop: hidden, but never by the program.
    return member != nullptr && !member->isWindow() && member->isHidden() &&
           !member->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

QList<QPointer<QWidget>> GroupFrame::waitingMembers() const {
    QList<QPointer<QWidget>> waiting;
    for (QObject* child : children()) {
        auto* member = qobject_cast<QWidget*>(child);
        if (isWaiting(member)) {
            waiting.push_back(member);
        }
    }
    return waiting;
}

void GroupFrame::keepPlaceWhenHidden(QWidget* member, bool keep) {
    QSizePolicy policy = member->sizePolicy();
    policy.setRetainSizeWhenHidden(keep);
    // Only the policy: whether it was set by the program stays as it was.
    const bool ownPolicy = member->testAttribute(Qt::WA_WState_OwnSizePolicy);
    member->setSizePolicy(policy);
    member->setAttribute(Qt::WA_WState_OwnSizePolicy, ownPolicy);
}

void GroupFrame::paintEvent(QPaintEvent* event) {
    if (!m_background.isNull()) {
        QPainter painter(this);
        painter.drawTiledPixmap(rect(), m_background);
    }
    QFrame::paintEvent(event);
    if (!m_title.isEmpty()) {
        QPainter painter(this);
        painter.setFont(titleFont());
        painter.setPen(palette().color(QPalette::WindowText));
        const QMargins margins = layout() != nullptr ? layout()->contentsMargins() : QMargins();
        const QRect line(margins.left(), margins.left(), width() - margins.left() - margins.right(),
                         titleHeight());
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_title);
    }
    if (m_highlighted || m_accented) {
        QPainter painter(this);
        const QColor mark = palette().color(QPalette::Highlight);
        if (m_accented) {
            painter.fillRect(QRect(0, 0, kAccentWidth, height()), mark);
        }
        if (m_highlighted) {
            painter.setPen(QPen(mark, kHighlightWidth));
            painter.setBrush(Qt::NoBrush);
            const int inset = kHighlightWidth / 2;
            painter.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
        }
    }
}

}  // namespace tk::detail
