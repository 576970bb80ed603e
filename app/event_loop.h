#pragma once

namespace tk {
class Application;
class Window;
}  // namespace tk

// Processes input until the user quits (menu Quit or the main window's close gadget), and
// acts on the return codes of the menu items: About, Keyboard, the toolkit's settings window,
// the program for links, Add User and Switch User. An account that Add User or Switch User
// connects is shown with its Home.
void runEventLoop(tk::Application& application, tk::Window& mainWindow);

// Acts on one return code as the loop does; false when it ends the loop.
bool handleReturnCode(tk::Application& application, tk::Window& mainWindow, int code);
