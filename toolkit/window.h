#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/window_identifier.h"

class QWidget;

namespace tk {

class Application;
class Button;
struct KeyPress;
class Group;
class Widget;

struct MenuItem {
    std::string label;       // empty with `separator`
    std::string commandKey;  // one character, used with the menu-shortcut qualifier; or empty
    int returnCode = 0;      // handed to the application when the item is chosen
    bool separator = false;  // a separator bar instead of an item
};

struct Menu {
    std::string title;
    std::vector<MenuItem> items;
};

// A top-level window holding one root group, with an optional menu strip.
class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void setTitle(std::string_view title);
    std::string title() const;

    // Four characters (as 0x534C4447 for "SLDG") under which the window's position and size
    // are remembered between runs, in the application's settings; 0 remembers nothing.
    void setIdentifier(std::uint32_t identifier);
    std::uint32_t identifier() const;

    // Width in pixels when the window first opens (before anything is remembered).
    void setWidth(int width);
    int width() const;
    // Height in pixels when the window first opens (before anything is remembered).
    void setHeight(int height);

    // Makes this window a dialog of `parent`: the window system keeps it above the parent
    // (transient for it), and each time it opens it stands centred over the parent when that
    // is open. nullptr makes it a window of its own again. `parent` is referred to, not
    // owned: it must stay until this window is disposed of or given another parent.
    void setParentWindow(Window* parent);
    Window* parentWindow() const;

    // Return pressed in the window presses `button` (its hook runs as for a click), unless
    // the control with the input focus takes Return itself (text fields, lists, editors).
    // `button` must be a control of this window; nullptr for none.
    void setDefaultButton(Button* button);

    Group& setRoot(std::unique_ptr<Group> root);
    Group* root() const;

    void setMenus(std::vector<Menu> menus);
    const std::vector<Menu>& menus() const;
    // The key sequence the item reacts to, as the platform writes it ("Ctrl+Q"), or "".
    std::string menuShortcut(int returnCode) const;
    // Chooses the item with `returnCode`, as the user would from the menu strip.
    bool chooseMenuItem(int returnCode);

    // Runs when the user asks to close the window (its close gadget). Without a hook the
    // window closes.
    void setOnCloseRequest(std::function<void()> hook);
    // Keys that the control with the focus did not take (Escape in the composer, arrows and
    // letters outside text fields) run this hook; it returns true when it took the key.
    void setOnKey(std::function<bool(const KeyPress&)> hook);

    // Runs once when the window is disposed of.
    void setOnDispose(std::function<void()> hook);

    void open();
    void close();
    bool isOpen() const;
    // Brings the open window to the front, out of its minimised state, and asks the desktop
    // to give it the input (the desktop may only mark it as wanting attention).
    void raise();
    void minimize();
    bool isMinimized() const;

    // A sleeping window shows the busy pointer and takes no input.
    void setSleep(bool asleep);
    bool asleep() const;
    // The pointer that says the program works on something while the window takes input.
    void setBusyPointer(bool busy);

    // The control that has the input focus in this window.
    void setActiveObject(Widget* object);
    Widget* activeObject() const;

    // The close gadget, as the user would use it (a close request of the window system);
    // false when the window takes no input.
    bool requestClose();

    bool renderToPng(const std::string& path) const;

    // The application that adopted the window, or nullptr before it is adopted. An
    // application disposes of its windows before it goes, so the pointer is valid for as long
    // as the window exists.
    Application* application() const;
    QWidget* qwidget() const;

private:
    friend class Application;
    void setApplication(Application* application);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace tk
