#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QApplication;

namespace tk {

// The opened toolkit: the one Qt application of the process. Every other object of the
// toolkit needs it open, and must be gone before it closes.
class Toolkit {
public:
    // Opens the toolkit with the program's arguments (they are copied; the caller's stay as
    // they are). The platform is Qt's: "-platform" of the arguments, else QT_QPA_PLATFORM,
    // else the session's; a list such as "offscreen;xcb" is tried in its order. Returns
    // nothing, before any object exists and without ending the process, when none of them
    // can show windows (no plugin, no display server answering at DISPLAY or
    // WAYLAND_DISPLAY) or the toolkit is already open; openFailure then says why.
    static std::unique_ptr<Toolkit> open(int argc, const char* const* argv);
    static bool isOpen();
    // Why the last open returned nothing, as one sentence for the user; empty after an open
    // that succeeded.
    static std::string openFailure();

    ~Toolkit();
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;

    // Scripted input: `input` runs at the start of a later input pass, as the user's next
    // action would; one action per pass, in the order given. This is how tests and the
    // headless demo act while a modal loop runs.
    static void scheduleInput(std::function<void()> input);
    // The same for an action that does not wait for the gate below (a user who presses Esc
    // while a page is on its way).
    static void scheduleImpatientInput(std::function<void()> input);
    static std::size_t scheduledInputCount();
    // Drops scripted input that has not run yet.
    static void clearScheduledInput();
    // Scripted input waits while `ready` says no, as a user waits for what they asked for
    // before the next action (a page on its way, say); nullptr: it never waits. Called at
    // the input level.
    static void setScriptedInputGate(std::function<bool()> ready);
    // The gate set now (nullptr: none), so that a test can wait for more than it waits for.
    static std::function<bool()> scriptedInputGate();

private:
    Toolkit();

    int m_argc = 0;
    std::vector<std::string> m_arguments;
    std::vector<char*> m_argv;
    std::unique_ptr<QApplication> m_application;
};

}  // namespace tk
