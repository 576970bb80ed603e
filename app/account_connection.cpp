#include "app/account_connection.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/version.h"
#include "connection/account_functions.h"
#include "data/secret_keeper.h"
#include "diag/debug_log.h"
#include "toolkit/window.h"
#include "ui/live_timeline.h"
#include "ui/shell.h"

namespace {

char g_windowTitle[kWindowTitleSize] = {};

void showTitle() {
    if (tk::Window* window = shell().parts.window) {
        window->setTitle(g_windowTitle);
    }
}

}  // namespace

bool connectAccount(const char* name) {
    const bool wasConnected = userConnected();
    const LampState lampBefore = lampState();
    debugLog("Main", "Connecting to twitter...", "", 0);
    setLamp(LampState::Receiving);
    if (!selectUser(name)) {
        // An account that was connected stays so, and its lamp with it; the status line
        // keeps the selection's own message.
        setLamp(wasConnected ? lampBefore : LampState::Error);
        return false;
    }
    // The status line is cleared, unless the keyring failed for the first time: that stays.
    debugLog("Main", takeKeyringNotice(), "", 0);
    setLamp(LampState::Ok);
    return true;
}

void showKeyringNotice() {
    const std::string notice = takeKeyringNotice();
    if (!notice.empty()) {
        debugLog("Main", notice, "", 0);
    }
}

const char* updateWindowTitle() {
    // "(4) " first while new tweets wait.
    const std::string waiting = liveTitlePrefix();
    std::snprintf(g_windowTitle, sizeof g_windowTitle, "%s", waiting.c_str());
    const std::size_t counted = std::strlen(g_windowTitle);
    copyUserName(g_windowTitle + counted, sizeof g_windowTitle - counted);
    const std::size_t used = std::strlen(g_windowTitle);
    // snprintf cuts the version part so that the whole keeps its terminating zero.
    std::snprintf(g_windowTitle + used, sizeof g_windowTitle - used, kAccountTitleFormat, kVersion);
    showTitle();
    return g_windowTitle;
}

const char* setInitialWindowTitle() {
    std::snprintf(g_windowTitle, sizeof g_windowTitle, kWindowTitleFormat, kVersion);
    showTitle();
    return g_windowTitle;
}
