#pragma once

#include <QFrame>
#include <QPixmap>
#include <QPointer>

namespace tk::detail {

// The Qt side of a group: a frame that can tile a picture behind its members, draws its
// title in bold above them, and holds back its layout while its group is being changed.
class GroupFrame : public QFrame {
public:
    explicit GroupFrame(QWidget* parent = nullptr) : QFrame(parent) {}

    void setBackgroundPicture(const QPixmap& picture);
    bool hasBackgroundPicture() const { return !m_background.isNull(); }

    // The title takes a line of its own above the members (see titleHeight).
    void setTitle(const QString& title);
    const QString& title() const { return m_title; }
    int titleHeight() const { return m_titleSize.height(); }

    // A border in the highlight colour around the frame, and a bar of it down the left edge.
    void setHighlighted(bool highlighted);
    bool highlighted() const { return m_highlighted; }
    void setAccented(bool accented);
    bool accented() const { return m_accented; }

    void holdLayout(bool hold);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showWaitingMembers(QLayout& members);
    static bool isWaiting(const QWidget* member);
    QList<QPointer<QWidget>> waitingMembers() const;
    static void keepPlaceWhenHidden(QWidget* member, bool keep);
    QFont titleFont() const;
    void measureTitle();
    // At least as wide as the title.
    QSize withTitle(QSize size) const;

    QPixmap m_background;
    QString m_title;
    QSize m_titleSize;  // of the title in its font; empty without a title
    bool m_highlighted = false;
    bool m_accented = false;
};

}  // namespace tk::detail
