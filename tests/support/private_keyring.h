#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/session_bus.h"

// A Secret Service of a test's own: a private session bus (a dbus-daemon that starts no
// services by itself) with gnome-keyring-daemon on it, whose login keyring the constructor
// creates and unlocks with a password given on its standard input. The keyrings live in
// `folder`. The constructor waits until the service answers on the bus; both daemons end with
// the object, or with the test program.
//
// A process that has used the bus through GLib must not see it go while it runs (GLib ends
// such a process when its session bus closes): a test that reaches the keyring from its own
// process uses the one keyring of the whole test program (forTheWholeProgram).
class PrivateKeyring {
public:
    explicit PrivateKeyring(std::string folder);
    ~PrivateKeyring();
    PrivateKeyring(const PrivateKeyring&) = delete;
    PrivateKeyring& operator=(const PrivateKeyring&) = delete;

    // One keyring, started on first use, whose daemons end only after the test program; its
    // folder is removed as the program exits.
    static PrivateKeyring& forTheWholeProgram();

    bool started() const { return m_started; }
    const std::string& startError() const { return m_startError; }
    // Empty until the bus has started.
    std::string busAddress() const { return m_bus ? m_bus->address() : std::string(); }

    // What a program needs to find this keyring as its desktop's: the bus, and no desktop
    // session that would make Qt's keychain library look for another wallet.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment() const;
    // Sets that environment for this process, as the program's start would find it.
    void useInThisProcess() const;

    // Locks the login keyring, as a screen lock does: nothing can be stored or read until it
    // is unlocked, and this keyring is not unlocked again.
    bool lock();
    // Stops and resumes the keyring daemon: calls to it wait meanwhile.
    bool pause();
    bool resume();

    // The secret the program keeps under `entry` (its service "Quillon"), read with
    // secret-tool; nothing when there is none.
    std::optional<std::string> lookup(const std::string& entry) const;
    // The entries the program keeps, in any order.
    std::vector<std::string> entries() const;

private:
    bool start();
    bool waitForService();
    bool busCall(const std::vector<std::string>& arguments, std::string* answer = nullptr) const;

    std::string m_folder;
    bool m_started = false;
    std::string m_startError;
    std::unique_ptr<PrivateSessionBus> m_bus;
    std::unique_ptr<ChildProcess> m_keyring;
};
