#include "connection/account_functions.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "connection/account_store.h"
#include "connection/background_requests.h"
#include "connection/connection_state.h"
#include "connection/refresh_requests.h"
#include "connection/twitter.h"
#include "data/account_secrets.h"
#include "data/user_container.h"
#include "diag/debug_log.h"

bool loadUsers() {
    UserContainer& store = userContainer();
    if (!store.load(accountFileName())) {
        return false;
    }
    // Secrets move between the file and the keyring once, when the file is read; the save
    // says so itself when it fails, and the secrets are then in both places.
    if (moveSecrets(store)) {
        store.save(accountFileName());
    }
    return true;
}

const char* getSavedUser(std::uint32_t index) {
    return Twitter::getSavedUser(index);
}

bool userConnected() {
    const Twitter* twitter = currentTwitter();
    return twitter != nullptr && twitter->keysPresent();
}

bool selectUser(const char* name) {
    constexpr const char* kName = "Twitter";
    const char* chosen = name;
    if (chosen != nullptr) {
        debugLog(kName, "Selecting user...", chosen, 0);
    } else {
        chosen = userContainer().selectUserDlg();
    }
    if (chosen == nullptr) {
        debugLog(kName, "Selection cancelled", "", 0);
        return false;
    }
    // The dialog's answer lives in the store, which the sign-in changes.
    const std::string account = chosen;
    // The connection object changes hands: no load may still run on it.
    cancelPageLoad();
    waitForConnectionThread();

    Twitter& twitter = currentOrNewTwitter();
    // The account that works now, kept when the new one cannot sign in.
    const std::optional<std::string> connected =
        twitter.keysPresent() ? std::optional<std::string>(twitter.accountName()) : std::nullopt;
    debugLog(kName, "Initializing user...", account, 0);
    if (twitter.init(account)) {
        debugLog(kName, "User selected", account, 0);
        return true;
    }
    // The API client's connection test sends nothing and always passes.
    debugLog(kName, "Test connection to twitter...", "", 0);
    debugLog(kName, "Retrieving credentials for user...", account, 0);
    // The sign-in changes the connection object on the connection's thread; a look for new
    // tweets must not read it meanwhile.
    stopRefreshes();
    bool cancelled = false;
    if (!runSignIn([&twitter, &account] { return twitter.oAuthInit(account); }, &cancelled)) {
        debugLog(kName, cancelled ? "Cancelled" : "oAuth failed. Check username and password.", "",
                 0);
        if (connected) {
            // A failed sign-in stores nothing, so the store still holds its token pair.
            twitter.init(*connected);
        }
        return false;
    }
    debugLog(kName, "User selected", account, 0);
    return true;
}

void copyUserName(char* buffer, std::size_t size) {
    if (buffer == nullptr || size == 0) {
        return;
    }
    const Twitter* twitter = currentTwitter();
    const std::string empty;
    const std::string& name = twitter != nullptr ? twitter->accountName() : empty;
    const std::size_t length = std::min(name.size(), size - 1);
    std::memcpy(buffer, name.data(), length);
    buffer[length] = '\0';
}
