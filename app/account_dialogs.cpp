#include "app/account_dialogs.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "api/user_pwd_dialog.h"
#include "connection/input_level.h"
#include "data/user_select_dialog.h"
#include "diag/debug_log.h"
#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/group.h"
#include "toolkit/list.h"
#include "toolkit/string_field.h"
#include "toolkit/text.h"
#include "toolkit/window.h"

namespace {

constexpr std::uint32_t kSelectWindowId = 0x534C4447;    // "SLDG"
constexpr std::uint32_t kPasswordWindowId = 0x50574447;  // "PWDG"
constexpr int kPasswordWindowWidth = 250;

UserSelectDialogParts g_select;
UserPwdDialogParts g_password;
tk::Window* g_mainWindow = nullptr;
// The texts handed out by the getters, valid until the dialog is used again.
std::string g_userNameText;
std::string g_passwordText;

void sleepMainWindow(bool asleep) {
    if (g_mainWindow != nullptr) {
        g_mainWindow->setSleep(asleep);
    }
}

// Lets the application process input until `window` has been closed. Return codes that
// arrive meanwhile are handed to `onCode` and go no further.
template <class OnCode>
void runUntilClosed(tk::Window& window, OnCode onCode) {
    tk::Application* application = window.application();
    while (window.isOpen() && application != nullptr) {
        const tk::Application::InputPass pass = application->processInput();
        if (pass.returnCode != 0) {
            onCode(pass.returnCode);
        }
        if (pass.wait && window.isOpen()) {
            application->waitForInput();
        }
    }
}

std::unique_ptr<tk::Window> buildSelectDialog() {
    auto window = std::make_unique<tk::Window>();
    window->setTitle("Select a user");
    window->setIdentifier(kSelectWindowId);
    tk::Group& root = window->setRoot(std::make_unique<tk::Group>(tk::Orientation::Vertical));
    tk::List& list = root.addNew<tk::List>();
    list.setCycleChain(true);
    // A double-click or Return on an entry picks it, as closing the window would.
    list.setOnChoose([w = window.get()](int) { w->close(); });
    window->setOnCloseRequest([w = window.get()] { w->close(); });
    g_select = {window.get(), &list};
    window->setOnDispose([] { g_select = {}; });
    return window;
}

tk::StringField& addLabelledField(tk::Group& root, const char* label, const char* help) {
    tk::Group& row = root.addNew<tk::Group>(tk::Orientation::Horizontal);
    row.addNew<tk::Text>(label);
    tk::StringField& field = row.addNew<tk::StringField>();
    field.setFramed(true);
    field.setCycleChain(true);
    field.setHelp(help);
    field.setWeight(1);
    return field;
}

std::unique_ptr<tk::Window> buildPasswordDialog() {
    auto window = std::make_unique<tk::Window>();
    window->setTitle("Enter user name and password");
    window->setIdentifier(kPasswordWindowId);
    window->setWidth(kPasswordWindowWidth);
    tk::Group& root = window->setRoot(std::make_unique<tk::Group>(tk::Orientation::Vertical));
    tk::StringField& userName = addLabelledField(
        root, "Username", "Enter your user name (E-Mail or @... but without leading @).");
    userName.setAdvanceOnReturn(true);
    tk::StringField& password = addLabelledField(root, "Password", "Enter your password here.");
    password.setSecret(true);
    tk::Button& ok = root.addNew<tk::Button>("OK");

    tk::Window* w = window.get();
    ok.setOnRelease([w] { w->close(); });
    password.setOnReturn([w] { w->close(); });
    // Return elsewhere in the window (on the button itself, say) is OK as well; the two fields
    // take their Return themselves, so the name field still only moves on.
    window->setDefaultButton(&ok);
    window->setOnCloseRequest([w] { w->close(); });
    g_password = {w, &userName, &password, &ok};
    window->setOnDispose([] { g_password = {}; });
    return window;
}

}  // namespace

void createAccountDialogs(tk::Application& application) {
    application.adopt(buildSelectDialog());
    application.adopt(buildPasswordDialog());
    setDialogsMainWindow(g_mainWindow);
}

void setDialogsMainWindow(tk::Window* mainWindow) {
    g_mainWindow = mainWindow;
    // Dialogs of the main window: the window system keeps them above it, and they open
    // centred over it.
    for (tk::Window* dialog : {g_select.window, g_password.window}) {
        if (dialog != nullptr) {
            dialog->setParentWindow(mainWindow);
        }
    }
}

const UserSelectDialogParts& userSelectDialogParts() {
    return g_select;
}

const UserPwdDialogParts& userPwdDialogParts() {
    return g_password;
}

void showUserList(const char* const* names, std::size_t count) {
    if (g_select.window == nullptr) {
        debugLog("showUserList", "Selection dialog missing", "", 1);
        return;
    }
    g_select.list->setEntries(names, names != nullptr ? count : 0);
    g_select.window->open();
    sleepMainWindow(true);
    g_select.window->setActiveObject(g_select.list);
    runUntilClosed(*g_select.window, [](int) {});
    sleepMainWindow(false);
}

const char* getSelectedUser() {
    if (g_select.list == nullptr) {
        return nullptr;
    }
    const int active = g_select.list->active();
    return active < 0 ? nullptr : g_select.list->entry(static_cast<std::size_t>(active));
}

// The sign-in asks from the connection's thread: each call is handed to the input thread,
// which owns the dialog, and the sign-in waits for it there.
void prepareUserPwdDlg(const char* name) {
    runAtInputLevelAndWait([name] {
        if (g_password.userName == nullptr) {
            return;
        }
        const bool given = name != nullptr && *name != '\0';
        g_password.userName->setContents(given ? name : "");
        g_password.userName->setDisabled(given);
    });
}

void runUserPwdDlg() {
    runAtInputLevelAndWait([] {
        if (g_password.window == nullptr) {
            debugLog("runUserPwdDlg", "Password dialog missing", "", 1);
            return;
        }
        g_password.window->open();
        sleepMainWindow(true);
        g_password.window->setActiveObject(g_password.userName);
        runUntilClosed(*g_password.window,
                       [](int code) { debugLog("Main", "Message received", code, 2); });
        sleepMainWindow(false);
    });
}

const char* getDlgUserName() {
    runAtInputLevelAndWait([] {
        g_userNameText = g_password.userName != nullptr ? g_password.userName->contents() : "";
    });
    return g_userNameText.c_str();
}

const char* getDlgPassword() {
    runAtInputLevelAndWait([] {
        g_passwordText = g_password.password != nullptr ? g_password.password->contents() : "";
    });
    return g_passwordText.c_str();
}
