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
    // they are). Returns nothing, before any object exists, when there is no display to
    // show windows on or the toolkit is already open.
    static std::unique_ptr<Toolkit> open(int argc, const char* const* argv);
    static bool isOpen();

    ~Toolkit();
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;

    // Scripted input: `input` runs at the start of a later input pass, as the user's next
    // action would; one action per pass, in the order given. This is how tests and the
    // headless demo act while a modal loop runs.
    static void scheduleInput(std::function<void()> input);
    static std::size_t scheduledInputCount();
    // Drops scripted input that has not run yet.
    static void clearScheduledInput();

private:
    Toolkit();

    int m_argc = 0;
    std::vector<std::string> m_arguments;
    std::vector<char*> m_argv;
    std::unique_ptr<QApplication> m_application;
};

}  // namespace tk
