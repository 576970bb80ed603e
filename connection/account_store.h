#pragma once

class UserContainer;

// The one account store of the process: the stored accounts and their token pairs, loaded
// from and saved to the account file.

// The account file, in the working directory.
inline constexpr const char* kAccountFileName = "keys.dat";

UserContainer& userContainer();

// Empties the store, as at program start; the connection state's reset for tests calls it.
void resetAccountStore();
