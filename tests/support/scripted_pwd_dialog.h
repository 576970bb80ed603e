#pragma once

#include <string>
#include <vector>

// A scripted user in front of the user-name/password dialog: each opening of the dialog
// takes the next queued answer; with none queued the dialog is closed without input and
// both fields read empty. Like the real dialog, a name handed to prepareUserPwdDlg is
// shown fixed, so the user-name field then reads that name whatever the script typed.
namespace scripted_pwd_dialog {

struct Answer {
    std::string userName;
    std::string password;
};

void queueAnswer(const std::string& userName, const std::string& password);
// Forgets queued answers and what was recorded.
void reset();

// How often the dialog was opened, and the name it was prepared with each time.
int openCount();
const std::vector<std::string>& preparedNames();

}  // namespace scripted_pwd_dialog
