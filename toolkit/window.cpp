#include "toolkit/window.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <vector>

#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/charset_bridge.h"
#include "toolkit/group.h"
#include "toolkit/input_events.h"
#include "toolkit/input_loop.h"
#include "toolkit/key_press.h"
#include "toolkit/mnemonic.h"
#include "toolkit/settings_store.h"
#include "toolkit/widget.h"
#include "toolkit/widget_core.h"
#include "toolkit/window_place_slot.h"
#include "toolkit/window_registry.h"

namespace tk {

namespace {

// How far a second running copy's window stands from the first one's, down and right.
constexpr int kCopyOffset = 32;

// The Qt side of a window: a close request goes to the window's hook instead of closing, and
// Return that no control took presses the default button.
class WindowFrame : public QWidget {
public:
    std::function<void()> onCloseRequest;
    std::function<bool(const KeyPress&)> onKey;
    QPointer<QAbstractButton> defaultButton;

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        detail::invokeHook(onCloseRequest);
    }

    void keyPressEvent(QKeyEvent* event) override {
        const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (isReturn && event->modifiers() == Qt::NoModifier && defaultButton != nullptr &&
            defaultButton->isVisible() && defaultButton->isEnabled()) {
            event->accept();
            defaultButton->click();
            return;
        }
        if (onKey) {
            const std::function<bool(const KeyPress&)> hook = onKey;
            bool taken = false;
            const KeyPress press = keyPressOf(*event);
            detail::invokeHook(std::function<void()>([&] { taken = hook(press); }));
            if (taken) {
                event->accept();
                return;
            }
        }
        QWidget::keyPressEvent(event);
    }

private:
    static KeyPress keyPressOf(const QKeyEvent& event) {
        KeyPress press;
        switch (event.key()) {
            case Qt::Key_Escape:
                press.key = KeyPress::Key::Escape;
                break;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                press.key = KeyPress::Key::Return;
                break;
            case Qt::Key_Tab:
                press.key = KeyPress::Key::Tab;
                break;
            case Qt::Key_Backtab:
                press.key = KeyPress::Key::Backtab;
                break;
            case Qt::Key_Up:
                press.key = KeyPress::Key::Up;
                break;
            case Qt::Key_Down:
                press.key = KeyPress::Key::Down;
                break;
            case Qt::Key_PageUp:
                press.key = KeyPress::Key::PageUp;
                break;
            case Qt::Key_PageDown:
                press.key = KeyPress::Key::PageDown;
                break;
            case Qt::Key_Home:
                press.key = KeyPress::Key::Home;
                break;
            case Qt::Key_End:
                press.key = KeyPress::Key::End;
                break;
            case Qt::Key_Delete:
                press.key = KeyPress::Key::Delete;
                break;
            default:
                if (!event.text().isEmpty() && event.text().at(0).isPrint()) {
                    press.key = KeyPress::Key::Character;
                    press.text = detail::fromQt(event.text());
                }
                break;
        }
        const Qt::KeyboardModifiers modifiers = event.modifiers();
        press.shift = modifiers.testFlag(Qt::ShiftModifier);
        press.control = modifiers.testFlag(Qt::ControlModifier);
        press.alt = modifiers.testFlag(Qt::AltModifier);
        return press;
    }
};

}  // namespace

struct Window::Impl {
    WindowFrame* frame = nullptr;
    QVBoxLayout* layout = nullptr;
    QMenuBar* menuBar = nullptr;
    std::unique_ptr<Group> root;
    std::vector<Menu> menus;
    std::vector<std::pair<int, QAction*>> actions;
    std::function<void()> onDispose;
    Application* application = nullptr;
    Window* parent = nullptr;
    std::uint32_t identifier = 0;
    int width = 0;
    int height = 0;
    bool openedBefore = false;
    std::unique_ptr<detail::WindowPlaceSlot> placeSlot;

    std::unique_ptr<QSettings> settings() const {
        if (application == nullptr || identifier == 0) {
            return nullptr;
        }
        return detail::openSettings(application->title(), application->baseName());
    }

    QString geometryKey() const {
        return QStringLiteral("windows/") + QString::fromLatin1(identifierText(identifier));
    }

    void rememberGeometry() const {
        // The place of the first running copy is the one remembered; the others stand apart
        // from it only for as long as they run.
        if (placeSlot != nullptr && placeSlot->slot() > 0) {
            return;
        }
        if (auto store = settings()) {
            store->setValue(geometryKey(), frame->saveGeometry());
        }
    }

    // Takes this copy's slot among the running copies of the program that show the window
    // (a dialog stands over its parent instead); 0 for the first.
    int takePlaceSlot() {
        auto store = settings();
        if (store == nullptr || parent != nullptr) {
            return 0;
        }
        const QFileInfo file(store->fileName());
        QDir().mkpath(file.absolutePath());
        const QString prefix = file.absolutePath() + QLatin1Char('/') + file.completeBaseName() +
                               QLatin1Char('-') + QString::fromLatin1(identifierText(identifier)) +
                               QStringLiteral("-place-");
        placeSlot = std::make_unique<detail::WindowPlaceSlot>(prefix.toStdString());
        return placeSlot->slot();
    }

    bool restoreGeometry() const {
        if (auto store = settings()) {
            const QByteArray saved = store->value(geometryKey()).toByteArray();
            return !saved.isEmpty() && frame->restoreGeometry(saved);
        }
        return false;
    }

    // Transient for the parent's window, centred over it when it is open.
    void standOverParent() const {
        QWidget* parentFrame = parent->qwidget();
        frame->winId();
        parentFrame->winId();
        frame->windowHandle()->setTransientParent(parentFrame->windowHandle());
        if (parent->isOpen()) {
            const QRect over = parentFrame->frameGeometry();
            frame->move(over.center() - QPoint(frame->width() / 2, frame->height() / 2));
        }
    }

    QAction* action(int returnCode) const {
        for (const auto& [code, action] : actions) {
            if (code == returnCode) {
                return action;
            }
        }
        return nullptr;
    }
};

Window::Window() : m_impl(std::make_unique<Impl>()) {
    Impl& d = *m_impl;
    d.frame = new WindowFrame;
    d.frame->onCloseRequest = [this] { close(); };
    d.layout = new QVBoxLayout(d.frame);
    d.layout->setContentsMargins(4, 4, 4, 4);
    detail::registerWindow(*this, *d.frame);
}

Window::~Window() {
    Impl& d = *m_impl;
    detail::unregisterWindow(*this);
    if (isOpen()) {
        close();
    }
    if (d.onDispose) {
        const std::function<void()> onDispose = std::move(d.onDispose);
        onDispose();
    }
    if (d.root) {
        detail::leaveQtSideToParent(*d.root);
        d.root.reset();
    }
    detail::disposeQtWidget(d.frame);
}

void Window::setTitle(std::string_view title) {
    m_impl->frame->setWindowTitle(detail::toQt(title));
}

std::string Window::title() const {
    return detail::fromQt(m_impl->frame->windowTitle());
}

void Window::setIdentifier(std::uint32_t identifier) {
    m_impl->identifier = identifier;
}

std::uint32_t Window::identifier() const {
    return m_impl->identifier;
}

void Window::setWidth(int width) {
    m_impl->width = width;
}

void Window::setHeight(int height) {
    m_impl->height = height;
}

int Window::width() const {
    return isOpen() || m_impl->width == 0 ? m_impl->frame->width() : m_impl->width;
}

void Window::setParentWindow(Window* parent) {
    Impl& d = *m_impl;
    d.parent = parent;
    d.frame->setWindowFlags(parent != nullptr ? Qt::Dialog : Qt::Window);
}

Window* Window::parentWindow() const {
    return m_impl->parent;
}

void Window::setOnKey(std::function<bool(const KeyPress&)> hook) {
    m_impl->frame->onKey = std::move(hook);
}

void Window::setDefaultButton(Button* button) {
    m_impl->frame->defaultButton =
        button != nullptr ? qobject_cast<QAbstractButton*>(button->qwidget()) : nullptr;
}

Group& Window::setRoot(std::unique_ptr<Group> root) {
    Impl& d = *m_impl;
    d.root = std::move(root);
    d.layout->addWidget(d.root->qwidget());
    return *d.root;
}

Group* Window::root() const {
    return m_impl->root.get();
}

void Window::setMenus(std::vector<Menu> menus) {
    Impl& d = *m_impl;
    if (d.menuBar == nullptr) {
        d.menuBar = new QMenuBar(d.frame);
        d.layout->setMenuBar(d.menuBar);
    }
    d.menuBar->clear();
    d.actions.clear();
    d.menus = std::move(menus);
    for (const Menu& menu : d.menus) {
        QMenu* qmenu = d.menuBar->addMenu(detail::toQt(detail::labelWithMnemonic(menu.title)));
        for (const MenuItem& item : menu.items) {
            if (item.separator) {
                qmenu->addSeparator();
                continue;
            }
            QAction* action = qmenu->addAction(detail::toQt(item.label));
            if (!item.commandKey.empty()) {
                action->setShortcut(
                    QKeySequence(QStringLiteral("Ctrl+") + detail::toQt(item.commandKey)));
            }
            const int code = item.returnCode;
            QObject::connect(action, &QAction::triggered, d.frame, [this, code] {
                if (m_impl->application != nullptr) {
                    m_impl->application->pushReturnCode(code);
                }
            });
            d.actions.emplace_back(code, action);
        }
    }
}

const std::vector<Menu>& Window::menus() const {
    return m_impl->menus;
}

std::string Window::menuShortcut(int returnCode) const {
    const QAction* action = m_impl->action(returnCode);
    return action != nullptr ? action->shortcut().toString().toStdString() : std::string();
}

bool Window::chooseMenuItem(int returnCode) {
    QAction* action = m_impl->action(returnCode);
    if (action == nullptr || !detail::takesInput(m_impl->frame)) {
        return false;
    }
    action->trigger();
    return true;
}

void Window::setOnCloseRequest(std::function<void()> hook) {
    if (hook) {
        m_impl->frame->onCloseRequest = std::move(hook);
    } else {
        m_impl->frame->onCloseRequest = [this] { close(); };
    }
}

void Window::setOnDispose(std::function<void()> hook) {
    m_impl->onDispose = std::move(hook);
}

void Window::open() {
    Impl& d = *m_impl;
    if (isOpen()) {
        d.frame->raise();
        return;
    }
    if (!d.openedBefore) {
        d.openedBefore = true;
        const int slot = d.takePlaceSlot();
        if (d.restoreGeometry()) {
            // A later running copy stands apart from the copies before it.
            d.frame->move(d.frame->pos() + QPoint(kCopyOffset, kCopyOffset) * slot);
        } else {
            // A size the program gave before opening stands; otherwise what the content needs.
            if (!d.frame->testAttribute(Qt::WA_Resized)) {
                d.frame->adjustSize();
            }
            if (d.width > 0 || d.height > 0) {
                d.frame->resize(d.width > 0 ? d.width : d.frame->width(),
                                d.height > 0 ? d.height : d.frame->height());
            }
        }
    }
    if (d.parent != nullptr) {
        d.standOverParent();
    }
    d.frame->show();
    d.frame->raise();
    d.frame->activateWindow();
}

void Window::close() {
    Impl& d = *m_impl;
    if (!isOpen()) {
        return;
    }
    d.rememberGeometry();
    d.frame->hide();
}

bool Window::isOpen() const {
    return m_impl->frame->isVisible();
}

void Window::raise() {
    QWidget* frame = m_impl->frame;
    if (!frame->isVisible()) {
        return;
    }
    frame->setWindowState((frame->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    frame->raise();
    frame->activateWindow();
}

void Window::minimize() {
    QWidget* frame = m_impl->frame;
    frame->setWindowState(frame->windowState() | Qt::WindowMinimized);
}

bool Window::isMinimized() const {
    return m_impl->frame->isMinimized();
}

void Window::setSleep(bool asleep) {
    QWidget* frame = m_impl->frame;
    frame->setEnabled(!asleep);
    if (asleep) {
        frame->setCursor(Qt::BusyCursor);
    } else {
        frame->unsetCursor();
    }
}

void Window::setBusyPointer(bool busy) {
    QWidget* frame = m_impl->frame;
    if (busy) {
        frame->setCursor(Qt::BusyCursor);
    } else if (frame->isEnabled()) {
        frame->unsetCursor();
    }
}

bool Window::asleep() const {
    return !m_impl->frame->isEnabled();
}

void Window::setActiveObject(Widget* object) {
    if (object == nullptr) {
        if (QWidget* focused = m_impl->frame->focusWidget()) {
            focused->clearFocus();
        }
        return;
    }
    object->qwidget()->setFocus(Qt::OtherFocusReason);
}

Widget* Window::activeObject() const {
    return Widget::owning(m_impl->frame->focusWidget());
}

bool Window::requestClose() {
    return detail::sendCloseRequest(m_impl->frame);
}

bool Window::renderToPng(const std::string& path) const {
    return detail::renderWidgetToPng(m_impl->frame, path);
}

void Window::setApplication(Application* application) {
    m_impl->application = application;
}

Application* Window::application() const {
    return m_impl->application;
}

QWidget* Window::qwidget() const {
    return m_impl->frame;
}

}  // namespace tk
