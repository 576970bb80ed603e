#include "tests/support/scripted_pwd_dialog.h"

#include <deque>

#include "api/user_pwd_dialog.h"
#include "text/text_util.h"

namespace {

struct DialogScript {
    std::deque<scripted_pwd_dialog::Answer> answers;
    std::vector<std::string> preparedNames;
    std::string preparedName;
    std::string userNameField;
    std::string passwordField;
};

DialogScript& script() {
    static DialogScript instance;
    return instance;
}

}  // namespace

namespace scripted_pwd_dialog {

void queueAnswer(const std::string& userName, const std::string& password) {
    script().answers.push_back({userName, password});
}

void reset() {
    script() = DialogScript{};
}

int openCount() {
    return static_cast<int>(script().preparedNames.size());
}

const std::vector<std::string>& preparedNames() {
    return script().preparedNames;
}

}  // namespace scripted_pwd_dialog

void prepareUserPwdDlg(const char* name) {
    script().preparedName = textOrEmpty(name);
}

void runUserPwdDlg() {
    DialogScript& s = script();
    s.preparedNames.push_back(s.preparedName);
    scripted_pwd_dialog::Answer answer;
    if (!s.answers.empty()) {
        answer = s.answers.front();
        s.answers.pop_front();
    }
    s.userNameField = s.preparedName.empty() ? answer.userName : s.preparedName;
    s.passwordField = answer.password;
}

const char* getDlgUserName() {
    return script().userNameField.c_str();
}

const char* getDlgPassword() {
    return script().passwordField.c_str();
}
