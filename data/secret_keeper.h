#pragma once

#include <functional>
#include <string>

// The desktop's keyring as the account store sees it. Declared here and filled in by the
// program at start-up, which reaches the keyring through the platform; until then, and in
// programs that never fill it in, every token secret stays in the account file.
//
// Both functions run on the main thread and return once the keyring has answered. Entries
// are named by keyringEntry (data/account_secrets.h).
struct SecretKeeper {
    // Keeps `secret` under `entry`, replacing what was there; false when the keyring did not
    // take it (locked, absent, refused). Left empty, secrets are kept in the file.
    std::function<bool(const std::string& entry, const std::string& secret)> store;
    // The secret kept under `entry`; false when the keyring holds none there or does not
    // answer. Left empty, a secret the file says is in the keyring cannot be had.
    std::function<bool(const std::string& entry, std::string& secret)> read;
};

// The keeper from now on, with a fresh start: the keyring has not failed yet this run.
// SecretKeeper{} keeps every secret in the file.
void setSecretKeeper(SecretKeeper keeper);

// The keeper as the account store uses it. A refusal to store makes the keeper keep nothing
// more for the rest of the run, so that a locked keyring is asked once, not once an account.
// The first failure leaves one line for the user (see takeKeyringNotice).
bool keeperStoresSecrets();
bool keepSecret(const std::string& entry, const std::string& secret);
bool readKeptSecret(const std::string& entry, std::string& secret);

// The line for the status line about the first failure of the keyring this run, once; ""
// when there was none or it was taken before.
std::string takeKeyringNotice();
