/*
 * Holds the process's single account store and account file name as file-local globals, handed out
 * by reference; resetting replaces both with fresh defaults.
 */
#include "connection/account_store.h"

#include <utility>

#include "data/user_container.h"

namespace {

UserContainer g_userContainer;
std::string g_accountFileName = kAccountFileName;

}  // namespace

UserContainer& userContainer() {
    return g_userContainer;
}

const std::string& accountFileName() {
    return g_accountFileName;
}

void setAccountFileName(std::string fileName) {
    g_accountFileName = std::move(fileName);
}

void resetAccountStore() {
    g_userContainer = UserContainer();
    g_accountFileName = kAccountFileName;
}
