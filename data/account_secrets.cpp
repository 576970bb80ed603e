#include "data/account_secrets.h"

#include <vector>

#include "data/secret_keeper.h"
#include "diag/debug_log.h"

namespace {

constexpr const char* kLogName = "UserContainer";

}  // namespace

std::string keyringEntry(std::string_view name, std::string_view tokenKey) {
    std::string entry(name);
    entry.append(1, ' ').append(tokenKey);
    return entry;
}

UserKeys keysOfRecord(std::string_view name, std::string_view tokenKey,
                      std::string_view secretWord) {
    UserKeys keys{std::string(tokenKey), std::string(), false};
    if (secretWord != kSecretInKeyring) {
        keys.tokenSecret = secretWord;
        return keys;
    }
    keys.secretInKeyring = true;
    if (!readKeptSecret(keyringEntry(name, tokenKey), keys.tokenSecret)) {
        keys.tokenSecret.clear();
        debugLog(kLogName, "Secret not in the keyring", name, 1);
    }
    return keys;
}

std::string_view secretWordOf(const UserKeys& keys) {
    return keys.secretInKeyring ? kSecretInKeyring : std::string_view(keys.tokenSecret);
}

bool moveSecrets(UserContainer& store) {
    const bool intoKeyring = keeperStoresSecrets();
    // The store is changed after the walk: its entries are not to be changed while walked.
    std::vector<std::pair<std::string, UserKeys>> moved;
    for (const auto& [name, keys] : store) {
        // A secret read as the mark itself (a record some other writer copied) is no secret.
        if (keys.tokenSecret.empty() || keys.tokenKey.empty() ||
            keys.tokenSecret == kSecretInKeyring || keys.secretInKeyring == intoKeyring) {
            continue;
        }
        if (intoKeyring && !keepSecret(keyringEntry(name, keys.tokenKey), keys.tokenSecret)) {
            debugLog(kLogName, "Keyring refused the secret", name, 1);
            break;
        }
        UserKeys movedKeys = keys;
        movedKeys.secretInKeyring = intoKeyring;
        moved.emplace_back(name, std::move(movedKeys));
        debugLog(kLogName, intoKeyring ? "Secret moved to the keyring" : "Secret moved to the file",
                 name, 1);
    }
    for (auto& [name, keys] : moved) {
        store.storeKeys(name, std::move(keys));
    }
    return !moved.empty();
}

void storeAccount(UserContainer& store, const std::string& name, const std::string& tokenKey,
                  const std::string& tokenSecret) {
    UserKeys keys{tokenKey, tokenSecret, false};
    if (!name.empty() && !tokenKey.empty() && !tokenSecret.empty() &&
        keepSecret(keyringEntry(name, tokenKey), tokenSecret)) {
        keys.secretInKeyring = true;
        debugLog(kLogName, "Secret kept in the keyring", name, 2);
    }
    store.storeKeys(name, std::move(keys));
}
