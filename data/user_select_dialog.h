#pragma once

#include <cstddef>

// The account-selection dialog, as the account store sees it. The application's dialog
// window provides these; tests link a scripted stand-in instead.

// Fills the dialog's list with the names, in the order given, and runs the dialog until
// the user closes it. The list refers to the names; it does not copy them.
void showUserList(const char* const* names, std::size_t count);

// The entry the user picked (one of the names last shown), or nullptr when none is selected.
const char* getSelectedUser();
