#pragma once

#include <string>

class UserContainer;

// The one account store of the process: the stored accounts and their token pairs, loaded
// from and saved to the account file.

// The account file's name in the working directory, where it is until start-up names another.
inline constexpr const char* kAccountFileName = "keys.dat";

UserContainer& userContainer();

// The account file that loadUsers reads and a sign-in writes. The reference stays valid until
// the next setAccountFileName or resetAccountStore.
const std::string& accountFileName();
void setAccountFileName(std::string fileName);

// Empties the store and names the account file in the working directory again, as at program
// start; the connection state's reset for tests calls it.
void resetAccountStore();
