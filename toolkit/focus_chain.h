#pragma once

class QWidget;

namespace tk::detail {

// Gives the input focus to the next widget after `from` in its window's tab order that takes
// it; returns that widget or nullptr. Works whether or not the window is active.
QWidget* focusNextInChain(QWidget* from);

}  // namespace tk::detail
