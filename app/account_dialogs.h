#pragma once

namespace tk {
class Application;
class Button;
class List;
class StringField;
class Window;
}  // namespace tk

// The two account dialogs: the account selection and the user-name/password request. They
// are built once, handed to the application, and opened by the functions that the account
// store and the sign-in call (data/user_select_dialog.h, api/user_pwd_dialog.h).

// Builds both dialog windows (closed) and gives them to `application`.
void createAccountDialogs(tk::Application& application);

// The main window: the dialogs are its dialogs (kept above it, opened centred over it), and
// it sleeps while one is open; nullptr for none. It must stay until it is replaced here or
// the dialogs are disposed of.
void setDialogsMainWindow(tk::Window* mainWindow);

// The parts of the dialogs, for tests and for rendering them; all nullptr while the dialogs
// do not exist. The returned references stay valid for the whole process; the pointers in
// them until the dialogs are disposed of with their application, when they turn nullptr.
struct UserSelectDialogParts {
    tk::Window* window = nullptr;
    tk::List* list = nullptr;
};

struct UserPwdDialogParts {
    tk::Window* window = nullptr;
    tk::StringField* userName = nullptr;
    tk::StringField* password = nullptr;
    tk::Button* ok = nullptr;
};

const UserSelectDialogParts& userSelectDialogParts();
const UserPwdDialogParts& userPwdDialogParts();
