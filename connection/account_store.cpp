#include "connection/account_store.h"

#include "data/user_container.h"

namespace {

UserContainer g_userContainer;

}  // namespace

UserContainer& userContainer() {
    return g_userContainer;
}

void resetAccountStore() {
    g_userContainer = UserContainer();
}
