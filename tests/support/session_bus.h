#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/scoped_temp_dir.h"

// Used by tests and benchmarks alike: failures are told by started() and error(), so that
// each caller reports them its own way.

struct SessionBusOptions {
    // Where the bus keeps its socket and files; empty: a temporary folder of its own, removed
    // at the end.
    std::string folder;
    // Names the bus by DBUS_SESSION_BUS_ADDRESS in this process while the object lives; off
    // for a bus that only the programs a test starts are to use.
    bool namedInThisProcess = true;
};

// A session bus of its own: a dbus-daemon with a configuration that starts no service by
// itself, so that only what its clients own answers on it. Ready when the constructor
// returns; stopped at the end, or killed with the program that started it.
class PrivateSessionBus {
public:
    explicit PrivateSessionBus(const SessionBusOptions& options = {});
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool started() const { return !m_address.empty(); }
    const std::string& error() const { return m_error; }
    const std::string& address() const { return m_address; }

private:
    std::unique_ptr<ScopedTempDir> m_ownFolder;
    std::unique_ptr<ChildProcess> m_daemon;
    std::string m_address;
    std::string m_error;
    std::unique_ptr<ScopedEnvironmentVariable> m_variable;
};

// One Notify call as the recording service received it.
struct RecordedNotification {
    std::string app;
    std::uint32_t replacesId = 0;
    std::uint32_t id = 0;  // the id the service answered
    std::string summary;
    std::string body;
    std::vector<std::string> actions;
};

// The recording notification service (tests/support/notification_recorder.py) on the session
// bus that DBUS_SESSION_BUS_ADDRESS names: owns the notification service's name once started.
class NotificationRecorder {
public:
    // With `bodyMarkup` the service says it reads bodies as markup.
    explicit NotificationRecorder(bool bodyMarkup = false);
    ~NotificationRecorder();
    NotificationRecorder(const NotificationRecorder&) = delete;
    NotificationRecorder& operator=(const NotificationRecorder&) = delete;

    bool started() const { return m_started; }
    const std::string& error() const { return m_error; }
    // Every notification received so far, oldest first. A notification is recorded before the
    // service answers it.
    std::vector<RecordedNotification> notifications() const;
    // The user picks `action` ("default": clicks it) of the notification `id`; false when the
    // service cannot be reached.
    bool invoke(std::uint32_t id, const std::string& action = "default");

private:
    ScopedTempDir m_folder{"quillon-notifications"};
    std::string m_error;
    std::string m_record;
    pid_t m_pid = -1;
    int m_stdin = -1;
    bool m_started = false;
};
