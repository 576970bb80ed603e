/*
 * Opens and closes the process's one QApplication. open refuses when something is already open,
 * then asks which requested platforms can show windows. Only then does it build the argument
 * vector Qt receives, with the caller's platform option removed and a single "-platform" naming
 * just the usable list. A failure leaves a sentence in openFailureText instead. A global pointer
 * marks the open toolkit; the destructor clears it after tearing down input state, the nursery and
 * the application, and the scheduling methods forward to the input loop.
 */
#include "toolkit/toolkit.h"

#include <QApplication>

#include "text/text_util.h"
#include "toolkit/display_probe.h"
#include "toolkit/input_loop.h"
#include "toolkit/widget_core.h"

namespace tk {

namespace {

// Set by a successful open and cleared by the destructor; isOpen reads it.
Toolkit* g_openToolkit = nullptr;

std::string& openFailureText() {
    static std::string text;
    return text;
}

// The platforms asked for that can show windows here, as one list for Qt; empty when there is
// none, with the reasons in `why`.
std::string usablePlatforms(int argc, const char* const* argv, std::string& why) {
    std::string usable;
    for (const std::string& platform : detail::requestedPlatforms(argc, argv)) {
        std::string reason;
        if (detail::platformUsable(platform, reason)) {
            // Joined with ';', Qt's list separator: usable "offscreen" then "xcb" give
            // "offscreen;xcb".
            usable += (usable.empty() ? "" : ";") + platform;
        } else {
            // Reasons are joined with "; " so that openFailure reads as one sentence.
            why += (why.empty() ? "" : "; ") + reason;
        }
    }
    return usable;
}

}  // namespace

Toolkit::Toolkit() = default;

std::unique_ptr<Toolkit> Toolkit::open(int argc, const char* const* argv) {
    // Cleared first so that a successful open leaves it empty.
    openFailureText().clear();
    // Also refuses when other code has already created a Qt application.
    if (g_openToolkit != nullptr || QCoreApplication::instance() != nullptr) {
        openFailureText() = "The toolkit is open already.";
        return nullptr;
    }
    std::string why;
    const std::string platforms = usablePlatforms(argc, argv, why);
    if (platforms.empty()) {
        openFailureText() = "No window can be shown: " + why + ".";
        return nullptr;
    }
    std::unique_ptr<Toolkit> toolkit(new Toolkit);
    for (int i = 0; i < argc; ++i) {
        const std::string argument = stringFrom(argv[i]);
        // Skips a platform option together with its value; an option in last place has no value
        // and is kept as an ordinary argument.
        if (detail::isPlatformOption(argument) && i + 1 < argc) {
            ++i;  // replaced below by the platforms that can start
            continue;
        }
        toolkit->m_arguments.push_back(argument);
    }
    // Qt takes the first argument as the program name, so an empty list gets one.
    if (toolkit->m_arguments.empty()) {
        toolkit->m_arguments.emplace_back("quillon");
    }
    // Qt tries only the platforms that can start: one that cannot would end the process.
    toolkit->m_arguments.emplace_back("-platform");
    toolkit->m_arguments.push_back(platforms);
    // m_argv points into the strings of m_arguments, so those must not change from here on; both
    // vectors live with the toolkit because QApplication keeps referring to argc and argv.
    for (std::string& argument : toolkit->m_arguments) {
        toolkit->m_argv.push_back(argument.data());
    }
    // Null-terminated, as argv conventionally is.
    toolkit->m_argv.push_back(nullptr);
    toolkit->m_argc = static_cast<int>(toolkit->m_arguments.size());
    toolkit->m_application =
        std::make_unique<QApplication>(toolkit->m_argc, toolkit->m_argv.data());
    // Closing the last window does not quit; the program decides when to stop.
    QApplication::setQuitOnLastWindowClosed(false);
    g_openToolkit = toolkit.get();
    return toolkit;
}

std::string Toolkit::openFailure() {
    return openFailureText();
}

bool Toolkit::isOpen() {
    return g_openToolkit != nullptr;
}

Toolkit::~Toolkit() {
    // Input state and the nursery's widgets go while the QApplication still exists, then the
    // application, then the open mark.
    detail::resetInputState();
    detail::closeNursery();
    m_application.reset();
    g_openToolkit = nullptr;
}

void Toolkit::scheduleInput(std::function<void()> input) {
    detail::scheduleInput(std::move(input));
}

std::size_t Toolkit::scheduledInputCount() {
    return detail::scheduledInputCount();
}

void Toolkit::scheduleImpatientInput(std::function<void()> input) {
    // The false argument is what exempts this input from the scripted-input gate.
    detail::scheduleInput(std::move(input), false);
}

void Toolkit::setScriptedInputGate(std::function<bool()> ready) {
    detail::setScriptedInputGate(std::move(ready));
}

std::function<bool()> Toolkit::scriptedInputGate() {
    return detail::scriptedInputGate();
}

void Toolkit::clearScheduledInput() {
    detail::clearScheduledInput();
}

}  // namespace tk
