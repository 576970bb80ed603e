#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/group.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"

namespace {

// An application with one open window holding one button.
class InputLoop : public ::testing::Test {
protected:
    void SetUp() override {
        window = &app.adopt(std::make_unique<tk::Window>());
        button = &window->setRoot(std::make_unique<tk::Group>()).addNew<tk::Button>("Go");
        window->open();
    }

    tk::Application app;
    tk::Window* window = nullptr;
    tk::Button* button = nullptr;
    std::vector<std::string> events;
};

TEST_F(InputLoop, DeferredCallRunsAfterItsHookAndBeforeTheNextInput) {
    button->setOnRelease([this] {
        events.push_back("hook starts");
        app.post([this] { events.push_back("deferred"); });
        events.push_back("hook ends");
    });
    tk::Toolkit::scheduleInput([this] { button->click(); });
    tk::Toolkit::scheduleInput([this] { events.push_back("next input"); });
    app.processInput();
    app.processInput();
    EXPECT_EQ(events,
              (std::vector<std::string>{"hook starts", "hook ends", "deferred", "next input"}));
}

TEST_F(InputLoop, DeferredCallsAndThoseTheyDeferRunBeforeTheNextInput) {
    app.post([this] {
        events.push_back("first");
        app.post([this] { events.push_back("second"); });
    });
    tk::Toolkit::scheduleInput([this] { events.push_back("input"); });
    app.processInput();
    EXPECT_EQ(events, (std::vector<std::string>{"first", "second", "input"}));
}

TEST_F(InputLoop, HookRunFromTestCodeStillDefersUntilItReturns) {
    button->setOnRelease([this] {
        app.post([this] { events.push_back("deferred"); });
        events.push_back("hook");
    });
    ASSERT_TRUE(button->click());
    EXPECT_EQ(events, (std::vector<std::string>{"hook", "deferred"}));
}

TEST_F(InputLoop, OneReturnCodePerPassAndWaitOnlyWhenNothingIsLeft) {
    app.pushReturnCode(7);
    app.pushReturnCode(-1);
    const auto first = app.processInput();
    EXPECT_EQ(first.returnCode, 7);
    EXPECT_FALSE(first.wait);
    const auto second = app.processInput();
    EXPECT_EQ(second.returnCode, -1);
    EXPECT_TRUE(second.wait);
    const auto third = app.processInput();
    EXPECT_EQ(third.returnCode, 0);
    EXPECT_TRUE(third.wait);
}

TEST_F(InputLoop, ScriptedInputRunsOneActionPerPass) {
    for (int i = 0; i < 3; ++i) {
        tk::Toolkit::scheduleInput([this, i] { events.push_back(std::to_string(i)); });
    }
    EXPECT_FALSE(app.processInput().wait);
    EXPECT_EQ(events, (std::vector<std::string>{"0"}));
    app.processInput();
    EXPECT_TRUE(app.processInput().wait);
    EXPECT_EQ(events, (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(tk::Toolkit::scheduledInputCount(), 0u);
}

TEST_F(InputLoop, WaitReturnsAtOnceWhileSomethingIsPending) {
    app.pushReturnCode(3);
    app.waitForInput();  // would block if it did not see the code
    tk::Toolkit::scheduleInput([] {});
    app.waitForInput();
    EXPECT_EQ(app.processInput().returnCode, 3);
}

}  // namespace
