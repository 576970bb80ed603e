#include "data/secret_keeper.h"

#include <utility>

namespace {

constexpr const char* kStoreRefused = "No keyring available: token secrets stay in keys.dat";
constexpr const char* kReadFailed = "A token secret is not in the keyring: sign that account in";

SecretKeeper g_keeper;
bool g_storeRefused = false;
bool g_failed = false;
std::string g_notice;

void noteFailure(const char* notice) {
    if (!g_failed) {
        g_failed = true;
        g_notice = notice;
    }
}

}  // namespace

void setSecretKeeper(SecretKeeper keeper) {
    g_keeper = std::move(keeper);
    g_storeRefused = false;
    g_failed = false;
    g_notice.clear();
}

bool keeperStoresSecrets() {
    return g_keeper.store && !g_storeRefused;
}

bool keepSecret(const std::string& entry, const std::string& secret) {
    if (!keeperStoresSecrets()) {
        return false;
    }
    if (g_keeper.store(entry, secret)) {
        return true;
    }
    g_storeRefused = true;
    noteFailure(kStoreRefused);
    return false;
}

bool readKeptSecret(const std::string& entry, std::string& secret) {
    if (g_keeper.read && g_keeper.read(entry, secret)) {
        return true;
    }
    noteFailure(kReadFailed);
    return false;
}

std::string takeKeyringNotice() {
    return std::exchange(g_notice, std::string());
}
