#pragma once

#include <cstddef>
#include <cstdint>

// Account selection for the user interface; acts on the current connection and the
// account store.

// Loads the account file into the account store and moves its token secrets to where the
// keeper (data/secret_keeper.h) wants them, saving the file when one moved; false when the
// file cannot be read.
bool loadUsers();
// The name of the index-th stored account, or "" when there are not that many. The text is
// held by the account store: valid until an account is stored or loaded.
const char* getSavedUser(std::uint32_t index);
// Selects and initialises the named account, signing it in when the store has no token
// pair for it; "" adds a new account, whose name the sign-in asks for. nullptr lets the
// user pick a stored account. False when the selection was cancelled or the sign-in failed;
// the account connected before then stays connected (name and token pair), and nothing is
// stored.
bool selectUser(const char* name);
// Whether an account with its token pair is connected.
bool userConnected();
// Copies the current account name into the buffer, truncated to fit and zero-terminated.
void copyUserName(char* buffer, std::size_t size);
