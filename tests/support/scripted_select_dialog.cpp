#include "tests/support/scripted_select_dialog.h"

#include <deque>
#include <optional>

#include "data/user_select_dialog.h"

namespace {

std::deque<std::optional<std::string>> g_answers;
std::vector<std::vector<std::string>> g_shownLists;
// Like the real list, the selection refers to one of the texts it was given.
const char* g_selected = nullptr;

}  // namespace

namespace scripted_select_dialog {

void queueSelection(const std::string& name) {
    g_answers.emplace_back(name);
}

void queueNoSelection() {
    g_answers.emplace_back(std::nullopt);
}

void reset() {
    g_answers.clear();
    g_shownLists.clear();
    g_selected = nullptr;
}

const std::vector<std::vector<std::string>>& shownLists() {
    return g_shownLists;
}

}  // namespace scripted_select_dialog

void showUserList(const char* const* names, std::size_t count) {
    g_selected = nullptr;
    std::optional<std::string> answer;
    if (!g_answers.empty()) {
        answer = std::move(g_answers.front());
        g_answers.pop_front();
    }
    std::vector<std::string>& shown = g_shownLists.emplace_back();
    for (std::size_t i = 0; i < count; ++i) {
        shown.emplace_back(names[i]);
        if (g_selected == nullptr && answer && *answer == names[i]) {
            g_selected = names[i];
        }
    }
}

const char* getSelectedUser() {
    return g_selected;
}
