// Kept apart from the rest of the account store: only programs that let the user pick an
// account need the selection dialog.
#include "data/user_select_dialog.h"
#include "data/user_container.h"
#include "diag/debug_log.h"

const char* UserContainer::selectUserDlg() const {
    debugLog("UserContainer", "selectUserDlg", "", 2);
    std::vector<const char*> names;
    getUsers(names);
    debugLog("UserContainer", "Display dlg...", names.empty() ? "" : names.front(), 2);
    showUserList(names.data(), names.size());
    return getSelectedUser();
}
