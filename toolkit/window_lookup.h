#pragma once

class QWidget;

namespace tk {
class Window;
}

namespace tk::detail {

// The window that shows `widget`, or nullptr when it is in none of the toolkit's windows.
Window* windowOf(const QWidget* widget);

}  // namespace tk::detail
