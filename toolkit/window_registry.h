#pragma once

#include <vector>

class QWidget;

namespace tk {

class Window;

// The windows that are open now, in the order they were made; for scripted input. The
// pointers are valid until the next window is disposed of.
std::vector<Window*> openWindows();

namespace detail {

// Every window of the toolkit is registered from its construction to its disposal, with the
// Qt widget that is its frame.
void registerWindow(Window& window, QWidget& frame);
void unregisterWindow(Window& window);

// The window that shows `widget`, or nullptr when it is in none of the toolkit's windows.
Window* windowOf(const QWidget* widget);

}  // namespace detail

}  // namespace tk
