#include "app/event_loop.h"

#include "app/account_connection.h"
#include "app/keyboard.h"
#include "app/main_window.h"
#include "connection/account_functions.h"
#include "diag/debug_log.h"
#include "platform/commands.h"
#include "toolkit/application.h"
#include "toolkit/requester.h"
#include "toolkit/window.h"
#include "ui/composer_draft.h"
#include "ui/timeline_selection.h"
#include "ui/timeline_view.h"

namespace {

constexpr const char* kLinkProgramCommand = "sys:prefs/openurl";

// The link-program window is a window of its own: the main window takes no input meanwhile.
void runLinkProgramSettings(tk::Window& mainWindow) {
    const bool wasAsleep = mainWindow.asleep();
    mainWindow.setSleep(true);
    platform::runCommand(kLinkProgramCommand);
    mainWindow.setSleep(wasAsleep);
}

// A newly connected account starts on its own Home. The page of the account before goes
// first, so that it never stands under the new title with buttons acting as the new account,
// even when the new Home cannot be loaded.
void showNewAccountHome() {
    clearTweets();
    setTimelineKind(kTimelineHome);
    loadTimeLine(kFirstPage);
}

}  // namespace

bool handleReturnCode(tk::Application& application, tk::Window& mainWindow, int code) {
    switch (code) {
        case return_code::kAbout:
            tk::showRequester(&mainWindow, "", "Quillon", "OK");
            break;
        case return_code::kKeyboard:
            tk::showRequester(&mainWindow, "Keyboard", keyboardHelpText(), "OK");
            break;
        case return_code::kQuit:
        case return_code::kCloseGadget:
            return false;
        case return_code::kToolkitSettings:
            application.openSettingsWindow();
            break;
        case return_code::kLinkProgram:
            runLinkProgramSettings(mainWindow);
            break;
        case return_code::kAddUser: {
            saveDraftNow();
            const bool connected = connectAccount("");
            updateWindowTitle();
            showAccountDraft();
            if (connected) {
                showNewAccountHome();
            }
            break;
        }
        case return_code::kSwitchUser: {
            saveDraftNow();
            const bool switched = selectUser(nullptr);
            updateWindowTitle();
            showAccountDraft();
            showKeyringNotice();
            if (switched) {
                showNewAccountHome();
            }
            break;
        }
        default:
            break;
    }
    return true;
}

void runEventLoop(tk::Application& application, tk::Window& mainWindow) {
    bool running = true;
    while (running) {
        const tk::Application::InputPass pass = application.processInput();
        if (pass.returnCode != 0) {
            debugLog("Main", "Message received", pass.returnCode, 2);
            running = handleReturnCode(application, mainWindow, pass.returnCode);
        }
        if (running && pass.wait) {
            application.waitForInput();
        }
    }
}
