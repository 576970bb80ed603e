#pragma once

#include <string>

// The desktop's keyring: a Secret Service on the session bus, or whatever wallet Qt's keychain
// library finds on this desktop, with the program's entries under its own service name. Each
// call waits for the keyring's answer; user input waits meanwhile, painting goes on. They need
// the toolkit open and run on the main thread.
namespace platform {

// Keeps `secret` (any bytes) under `entry`, replacing what was there; false when the keyring
// is absent or locked or refuses it.
bool storeInKeyring(const std::string& entry, const std::string& secret);

// The secret kept under `entry`; false when there is none or the keyring does not answer.
bool readFromKeyring(const std::string& entry, std::string& secret);

}  // namespace platform
