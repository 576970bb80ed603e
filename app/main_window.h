#pragma once

#include <memory>

#include "ui/shell.h"

namespace tk {
class ButtonBar;
class Editor;
class EditorClass;
class Gauge;
class Group;
class Lamp;
class ScrollArea;
class Text;
class Window;
}  // namespace tk

// The main window: composer row, toolbar, timeline area and status bar, with the menu strip.

// Toolbar button ids, which are also the numbers of their images.
namespace toolbar_button {
constexpr int kPrevious = 0;
constexpr int kNext = 1;
constexpr int kHome = 2;
constexpr int kReload = 3;
constexpr int kSend = 4;
constexpr int kMentions = 5;
constexpr int kTweetSearch = 6;
constexpr int kUserSearch = 7;
}  // namespace toolbar_button

// Return codes of the menu items and the close gadget, handled by the event loop.
namespace return_code {
constexpr int kAbout = 2;
constexpr int kQuit = 3;
constexpr int kToolkitSettings = 5;
constexpr int kLinkProgram = 6;
constexpr int kAddUser = 7;
constexpr int kSwitchUser = 8;
constexpr int kKeyboard = 9;
constexpr int kCloseGadget = -1;
}  // namespace return_code

// The window's identifier, "QUIL": its place and size are remembered under it.
inline constexpr unsigned kMainWindowId = 0x5155494C;

// Builds the window (closed, without its hooks) with a composer of `editorClass`, which must
// outlive the window, and the toolbar's images from the settings' image folder. `parts` is
// filled in.
std::unique_ptr<tk::Window> buildMainWindow(const tk::EditorClass& editorClass,
                                            const ShellSettings& settings, MainWindowParts& parts);
