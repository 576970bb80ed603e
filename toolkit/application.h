#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

class SettingsWindow;
class Window;

// The application object: its description, the base name under which window and list
// settings are remembered, its windows, and the processing of input. Needs the toolkit open.
class Application {
public:
    Application();
    ~Application();  // disposes of the windows, and of everything in them
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    void setTitle(std::string_view title);
    std::string title() const;
    void setVersion(std::string_view version);
    std::string version() const;
    void setDescription(std::string_view description);
    std::string description() const;
    void setAuthor(std::string_view author);
    std::string author() const;
    void setCopyright(std::string_view copyright);
    std::string copyright() const;

    // Remembered settings (window places, list columns, style and font) are kept under this
    // name, in a file named after it in a folder named after the title (set the title first);
    // setting it applies the remembered style and font.
    void setBaseName(std::string_view baseName);
    std::string baseName() const;

    // Takes the window over; it is disposed of with the application.
    Window& adopt(std::unique_ptr<Window> window);
    std::vector<Window*> windows() const;

    struct InputPass {
        int returnCode = 0;  // 0: nothing to do
        bool wait = false;   // nothing more is pending: wait for input before the next pass
    };
    // Processes pending input once: the next scripted action and the platform's events, with
    // the hooks they trigger, each followed by the deferred calls that are due.
    InputPass processInput();
    // Waits until there is input (returns at once when something is pending).
    void waitForInput();

    // A return code for the next input pass (menu items and close gadgets hand in theirs).
    void pushReturnCode(int returnCode);
    // A return code waits for the next input pass.
    bool returnCodePending() const;

    // Runs `call` once Qt's delivery of the event being handled has returned to the input
    // loop: after the hook that is running now, and after the Qt handler that ran it, but
    // before the next input. Never inside a hook, a show event or a destructor, so the call
    // may dispose of the control whose hook posted it. Posted outside any hook, it runs at the
    // next input pass (or at the end of the driving function, such as Button::click, that the
    // program is calling). Calls posted by a running call run after it, in order.
    void post(std::function<void()> call);
    // Thread-safe, for work that runs on other threads: `call` runs on the input thread as a
    // deferred call, at the next input pass (a loop waiting for input wakes for it). Calls
    // from one thread run in the order they were handed in.
    void postFromAnyThread(std::function<void()> call);

    // The settings window for this application: the user picks the style and the font.
    void openSettingsWindow();
    SettingsWindow& settingsWindow();

    // The remembered look, applied to every window ("" for the platform's own).
    std::string styleName() const;
    std::string fontDescription() const;
    void applyLook(std::string_view styleName, std::string_view fontDescription);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace tk
