#pragma once

#include <QFrame>
#include <QPixmap>

namespace tk::detail {

// The Qt side of a group: a frame that can tile a picture behind its members and that holds
// back its layout while its group is being changed.
class GroupFrame : public QFrame {
public:
    explicit GroupFrame(QWidget* parent = nullptr) : QFrame(parent) {}

    void setBackgroundPicture(const QPixmap& picture);
    bool hasBackgroundPicture() const { return !m_background.isNull(); }

    void holdLayout(bool hold);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_background;
};

}  // namespace tk::detail
