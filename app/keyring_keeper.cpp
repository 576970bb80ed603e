#include "app/keyring_keeper.h"

#include <utility>

#include "data/secret_keeper.h"
#include "platform/keyring.h"

void useKeyring(bool keepSecretsThere) {
    SecretKeeper keeper;
    keeper.read = platform::readFromKeyring;
    if (keepSecretsThere) {
        keeper.store = platform::storeInKeyring;
    }
    setSecretKeeper(std::move(keeper));
}

void stopUsingKeyring() {
    setSecretKeeper(SecretKeeper{});
}
