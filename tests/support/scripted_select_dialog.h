#pragma once

#include <string>
#include <vector>

// A scripted user in front of the account-selection dialog: each opening of the dialog
// takes the next queued answer. An answer names the entry the user selects before closing
// the window; a name that the list does not show, a queued "no selection", or an empty
// queue all close the dialog with nothing selected.
namespace scripted_select_dialog {

void queueSelection(const std::string& name);
void queueNoSelection();
// Forgets queued answers and what was recorded.
void reset();

// The names the dialog listed, in the order shown, once per opening.
const std::vector<std::vector<std::string>>& shownLists();

}  // namespace scripted_select_dialog
