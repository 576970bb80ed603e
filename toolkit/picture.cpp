#include "toolkit/picture.h"

#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include "toolkit/input_events.h"
#include "toolkit/input_loop.h"
#include "toolkit/widget_core.h"

namespace tk {

namespace {

class PictureView : public QLabel {
public:
    using QLabel::QLabel;

    std::function<void()> onRelease;
    bool pressed = false;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (!onRelease || event->button() != Qt::LeftButton) {
            QLabel::mousePressEvent(event);
            return;
        }
        pressed = true;
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (!onRelease || !pressed) {
            QLabel::mouseReleaseEvent(event);
            return;
        }
        pressed = false;
        event->accept();
        if (rect().contains(event->position().toPoint())) {
            detail::invokeHook(onRelease);
        }
    }
};

}  // namespace

struct Picture::Impl {
    PictureView* view = nullptr;
    std::string file;
};

Picture::Picture(std::string_view file)
    : Widget(detail::makeQtSide<PictureView>()), m_impl(std::make_unique<Impl>()) {
    m_impl->view = static_cast<PictureView*>(qwidget());
    m_impl->view->setAlignment(Qt::AlignCenter);
    // A picture keeps its natural size: free space beside it goes to spacers.
    m_impl->view->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFile(file);
}

Picture::~Picture() = default;

void Picture::setFile(std::string_view file) {
    m_impl->file = file;
    QPixmap image;
    if (!file.empty()) {
        image.load(QFile::decodeName(m_impl->file.c_str()));
    }
    m_impl->view->setPixmap(image);
}

std::string Picture::file() const {
    return m_impl->file;
}

bool Picture::showsImage() const {
    return !m_impl->view->pixmap().isNull();
}

int Picture::imageWidth() const {
    return m_impl->view->pixmap().width();
}

int Picture::imageHeight() const {
    return m_impl->view->pixmap().height();
}

void Picture::setOnRelease(std::function<void()> hook) {
    m_impl->view->onRelease = std::move(hook);
    m_impl->view->setCursor(m_impl->view->onRelease ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool Picture::click() {
    if (!m_impl->view->onRelease) {
        return false;  // not clickable: the press would go to what lies beneath
    }
    return detail::sendClick(m_impl->view, m_impl->view->rect().center());
}

}  // namespace tk
