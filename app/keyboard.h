#pragma once

namespace tk {
struct KeyPress;
}

// The program without a mouse: the main window's key hook. Outside the composer the keys move
// through the timeline and act on the selected tweet; in the composer Esc leaves it (ending a
// reply) and Tab moves on. Project > Keyboard lists them.

// Takes a key that the control with the focus did not take; false when it means nothing
// here. Runs inside the window's key handling: whatever replaces the page is posted.
bool handleWindowKey(const tk::KeyPress& press);

// The list of keys, one a line.
const char* keyboardHelpText();
