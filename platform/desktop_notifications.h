#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// The desktop's notifications: the freedesktop Notifications service on the session bus. The
// program keeps one notification: each new one replaces the one shown before instead of
// stacking beside it. Without a session bus, or without the service on it, notifications are
// dropped and a line in the debug log says so. Input thread only.
class DesktopNotifier {
public:
    // Connects to the session bus that DBUS_SESSION_BUS_ADDRESS names (read now).
    DesktopNotifier();
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    // Shows `summary` and `body` (UTF-8 plain text; escaped for a service that reads markup).
    // `onDefault` runs at the input level when the user picks the notification's default action
    // (clicks it). One sent before whose answer has not come yet is replaced by this one as soon as
    // it has (until then this one waits, and a later one takes its place).
    void notify(const std::string& summary, const std::string& body,
                std::function<void()> onDefault);

    // A call to the service whose answer has not come (the first asks what it can show), or a
    // notification waiting to be sent.
    bool busy() const;
    // The service's id of the notification shown; 0 before any.
    std::uint32_t shownId() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
