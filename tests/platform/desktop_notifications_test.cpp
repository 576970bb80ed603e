#include "platform/desktop_notifications.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/log_recorder.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/session_bus.h"
#include "toolkit/application.h"

namespace {

class DesktopNotifications : public ::testing::Test {
protected:
    // Runs input passes until `done` says yes; false when it did not within the time (a safety
    // net: what is waited for is an answer on the bus, not a moment).
    bool passUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            app.processInput();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    bool answered(const platform::DesktopNotifier& notifier) {
        return passUntil([&] { return !notifier.busy(); });
    }

    tk::Application app;
};

TEST_F(DesktopNotifications, OneNotificationIsShownAndThenReplaced) {
    PrivateSessionBus bus;
    NotificationRecorder recorder;
    ASSERT_TRUE(bus.started()) << bus.error();
    ASSERT_TRUE(recorder.started()) << recorder.error();
    platform::DesktopNotifier notifier;
    notifier.notify("@bob mentioned you", "Tea at the \xC3\xB8 caf\xC3\xA9?", [] {});
    ASSERT_TRUE(answered(notifier));
    notifier.notify("3 new mentions", "@bob: one\n@chloe: two", [] {});
    ASSERT_TRUE(answered(notifier));

    const std::vector<RecordedNotification> shown = recorder.notifications();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].app, "Quillon");
    EXPECT_EQ(shown[0].replacesId, 0u);
    EXPECT_EQ(shown[0].summary, "@bob mentioned you");
    EXPECT_EQ(shown[0].body, "Tea at the \xC3\xB8 caf\xC3\xA9?");
    ASSERT_GE(shown[0].actions.size(), 2u);
    EXPECT_EQ(shown[0].actions[0], "default");
    EXPECT_EQ(shown[1].replacesId, shown[0].id) << "replaced, not stacked";
    EXPECT_EQ(shown[1].summary, "3 new mentions");
    EXPECT_EQ(notifier.shownId(), shown[0].id);
}

TEST_F(DesktopNotifications, BodyIsEscapedOnlyForAServiceThatReadsMarkup) {
    const struct {
        const char* what;
        bool markup;
        const char* body;
    } cases[] = {
        {"plain text", false, "Tea & <b>cake</b> > pie"},
        {"markup", true, "Tea &amp; &lt;b&gt;cake&lt;/b&gt; &gt; pie"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrivateSessionBus bus;
        NotificationRecorder recorder(c.markup);
        ASSERT_TRUE(bus.started()) << bus.error();
        ASSERT_TRUE(recorder.started()) << recorder.error();
        platform::DesktopNotifier notifier;
        notifier.notify("@bob & <co> mentioned you", "Tea & <b>cake</b> > pie", [] {});
        ASSERT_TRUE(answered(notifier));
        const std::vector<RecordedNotification> shown = recorder.notifications();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].summary, "@bob & <co> mentioned you") << "a summary is plain text";
        EXPECT_EQ(shown[0].body, c.body);
    }
}

TEST_F(DesktopNotifications, WhileOneIsOnItsWayOnlyTheLastWaiting) {
    PrivateSessionBus bus;
    NotificationRecorder recorder;
    ASSERT_TRUE(bus.started()) << bus.error();
    ASSERT_TRUE(recorder.started()) << recorder.error();
    platform::DesktopNotifier notifier;
    ASSERT_TRUE(answered(notifier)) << "the service has told what it can show";
    for (const char* summary : {"first", "second", "third"}) {
        notifier.notify(summary, "", [] {});
    }
    EXPECT_TRUE(notifier.busy());
    ASSERT_TRUE(answered(notifier));
    const std::vector<RecordedNotification> shown = recorder.notifications();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].summary, "first");
    EXPECT_EQ(shown[1].summary, "third");
    EXPECT_EQ(shown[1].replacesId, shown[0].id);
}

TEST_F(DesktopNotifications, DefaultActionOfTheShownOneRunsBetweenInputs) {
    PrivateSessionBus bus;
    NotificationRecorder recorder;
    ASSERT_TRUE(bus.started()) << bus.error();
    ASSERT_TRUE(recorder.started()) << recorder.error();
    platform::DesktopNotifier notifier;
    std::vector<std::string> picked;
    notifier.notify("old", "", [&] { picked.push_back("old"); });
    ASSERT_TRUE(answered(notifier));
    notifier.notify("new", "", [&] { picked.push_back("new"); });
    ASSERT_TRUE(answered(notifier));
    const std::uint32_t id = notifier.shownId();

    ASSERT_TRUE(recorder.invoke(id, "other"));
    ASSERT_TRUE(recorder.invoke(id + 1, "default"));
    ASSERT_TRUE(recorder.invoke(id, "default"));
    ASSERT_TRUE(passUntil([&] { return !picked.empty(); }));
    // Whatever was still on its way has come by the second pick.
    ASSERT_TRUE(recorder.invoke(id, "default"));
    ASSERT_TRUE(passUntil([&] { return picked.size() == 2; }));
    EXPECT_EQ(picked, (std::vector<std::string>{"new", "new"}));
}

TEST_F(DesktopNotifications, WithoutAServiceOrABusNothingHappensButALogLine) {
    const struct {
        const char* what;
        bool bus;
        const char* address;
        const char* line;
    } cases[] = {
        {"a bus without the service", true, nullptr,
         "DesktopNotifier: No notification service on the session bus"},
        {"no bus", false, nullptr, "DesktopNotifier: No session bus: notifications stay off ()"},
        {"a bus that is not there", false, "unix:path=/nonexistent/quillon-bus",
         "DesktopNotifier: Cannot reach the session bus: notifications stay off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<PrivateSessionBus> bus;
        ScopedEnvironmentVariable address("DBUS_SESSION_BUS_ADDRESS", c.address);
        if (c.bus) {
            bus = std::make_unique<PrivateSessionBus>();
            ASSERT_TRUE(bus->started()) << bus->error();
        }
        LogRecorder log(LogRecorder::Scope::EveryLine);
        bool picked = false;
        {
            platform::DesktopNotifier notifier;
            notifier.notify("@bob mentioned you", "hello", [&] { picked = true; });
            ASSERT_TRUE(answered(notifier));
            EXPECT_EQ(notifier.shownId(), 0u);
        }
        EXPECT_FALSE(picked);
        EXPECT_NE(log.text().find(c.line), std::string::npos) << log.text();
        EXPECT_TRUE(log.shown().empty()) << "nothing reaches the status line";
    }
}

}  // namespace
