#pragma once

#include <string>
#include <string_view>

#include "data/user_container.h"

// Where each token secret of the account store is kept: in the desktop's keyring when the
// secret keeper (data/secret_keeper.h) takes it, else in the account file as always. A record
// of the file whose secret is in the keyring holds kSecretInKeyring in the secret's place;
// its name and token key stay in the file.

inline constexpr std::string_view kSecretInKeyring = "(keyring)";

// The keyring entry of an account's secret: its name and its token key, so that the stores
// of two account files never share an entry unless they share the token pair.
std::string keyringEntry(std::string_view name, std::string_view tokenKey);

// The keys of one record of the file. A secret kept in the keyring is read from there; when
// it cannot be read, the keys have an empty secret and stay marked as kept there, so that
// saving writes the record as it was.
UserKeys keysOfRecord(std::string_view name, std::string_view tokenKey,
                      std::string_view secretWord);

// The word the file holds in the keys' secret's place; "" when there is nothing to write (the
// record is then left out). The view lives as long as `keys`.
std::string_view secretWordOf(const UserKeys& keys);

// Moves the secrets of the store to where the keeper wants them: every secret the file holds
// into the keyring as far as the keyring takes them, or, with a keeper that only reads, every
// secret read from the keyring back into the file. True when a secret moved, so that the
// file must be saved. The keyring holds each moved secret before the file is rewritten
// without it, so that whatever stops the program on the way, no secret is lost.
bool moveSecrets(UserContainer& store);

// Stores the account's new token pair, its secret in the keyring when the keeper takes it.
void storeAccount(UserContainer& store, const std::string& name, const std::string& tokenKey,
                  const std::string& tokenSecret);
