/*
 * Keeps the main window's input running until a caller's condition holds. For the whole wait, a
 * scoped RestingControls disables the toolbar and timeline and shows the busy pointer, and its
 * destructor undoes both however the wait ends. A Quit or close request during the wait cancels
 * the sign-in. Those requests are then pushed back to the application afterwards, so the ordinary
 * event loop still acts on them.
 */
#include "app/sign_in_wait.h"

#include <vector>

#include "app/main_window.h"
#include "connection/background_requests.h"
#include "toolkit/application.h"
#include "toolkit/button_bar.h"
#include "toolkit/group.h"
#include "toolkit/window.h"
#include "ui/shell.h"

namespace {

// The toolbar and the timeline rest, and the pointer says the program is busy, for as long
// as it lives.
class RestingControls {
public:
    explicit RestingControls(const MainWindowParts& parts) : m_parts(parts) { set(true); }
    ~RestingControls() { set(false); }
    RestingControls(const RestingControls&) = delete;
    RestingControls& operator=(const RestingControls&) = delete;

private:
    void set(bool resting) const {
        if (m_parts.toolbar != nullptr) {
            m_parts.toolbar->setDisabled(resting);
        }
        if (m_parts.content != nullptr) {
            m_parts.content->setDisabled(resting);
        }
        if (m_parts.window != nullptr) {
            m_parts.window->setBusyPointer(resting);
        }
    }

    // A copy taken at construction, so the destructor re-enables the same controls; members that
    // are nullptr are skipped.
    MainWindowParts m_parts;
};

}  // namespace

void keepWindowGoingUntil(tk::Application& application, const std::function<bool()>& finished) {
    const RestingControls resting(shell().parts);
    std::vector<int> afterwards;
    while (!finished()) {
        const tk::Application::InputPass pass = application.processInput();
        if (pass.returnCode == return_code::kQuit || pass.returnCode == return_code::kCloseGadget) {
            cancelSignIn();
            afterwards.push_back(pass.returnCode);
        }
        // finished() is asked again so the loop does not sleep on input after the work ended
        // during the pass just processed.
        if (pass.wait && !finished()) {
            application.waitForInput();
        }
    }
    for (const int code : afterwards) {
        application.pushReturnCode(code);
    }
}
