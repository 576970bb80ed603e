#include "toolkit/window_registry.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>

#include "toolkit/window.h"

namespace tk {

namespace {

constexpr const char* kWindowProperty = "tk.window";

std::vector<Window*>& allWindows() {
    static std::vector<Window*> windows;
    return windows;
}

}  // namespace

std::vector<Window*> openWindows() {
    std::vector<Window*> open;
    for (Window* window : allWindows()) {
        if (window->isOpen()) {
            open.push_back(window);
        }
    }
    return open;
}

namespace detail {

void registerWindow(Window& window, QWidget& frame) {
    frame.setProperty(kWindowProperty, QVariant::fromValue(static_cast<void*>(&window)));
    allWindows().push_back(&window);
}

void unregisterWindow(Window& window) {
    std::erase(allWindows(), &window);
    if (QWidget* frame = window.qwidget()) {
        frame->setProperty(kWindowProperty, QVariant());
    }
}

Window* windowOf(const QWidget* widget) {
    if (widget == nullptr) {
        return nullptr;
    }
    const QVariant window = widget->window()->property(kWindowProperty);
    return window.isValid() ? static_cast<Window*>(window.value<void*>()) : nullptr;
}

}  // namespace detail

}  // namespace tk
