// Timers and calls from other threads, as the input loop runs them.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/group.h"
#include "toolkit/timers.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"

namespace {

using namespace std::chrono_literals;

// An application with one open window holding one button, on the manual timer clock.
class Timers : public ::testing::Test {
protected:
    void SetUp() override {
        tk::useManualTimerClock(true);
        window = &app.adopt(std::make_unique<tk::Window>());
        button = &window->setRoot(std::make_unique<tk::Group>()).addNew<tk::Button>("Go");
        window->open();
    }
    void TearDown() override { tk::useManualTimerClock(false); }

    void runPasses(int passes = 2) {
        for (int i = 0; i < passes; ++i) {
            app.processInput();
        }
    }

    tk::Application app;
    tk::Window* window = nullptr;
    tk::Button* button = nullptr;
    std::vector<std::string> events;
};

TEST_F(Timers, RunOnceWhenTheClockHasPassedTheirDelayEarliestFirst) {
    tk::startTimer(200ms, [this] { events.push_back("200"); });
    tk::startTimer(100ms, [this] { events.push_back("100"); });
    const tk::TimerId later = tk::startTimer(300ms, [this] { events.push_back("300"); });
    runPasses();
    EXPECT_TRUE(events.empty()) << "the manual clock stands still";

    tk::advanceTimerClock(250ms);
    runPasses();
    EXPECT_EQ(events, (std::vector<std::string>{"100", "200"}));
    EXPECT_TRUE(tk::timerPending(later));

    tk::advanceTimerClock(1s);
    runPasses();
    runPasses();
    EXPECT_EQ(events, (std::vector<std::string>{"100", "200", "300"}));
    EXPECT_FALSE(tk::timerPending(later));
}

TEST_F(Timers, AStoppedTimerNeverRunsEvenWhenItWasAlreadyDue) {
    const tk::TimerId stopped = tk::startTimer(10ms, [this] { events.push_back("stopped"); });
    // Stopped by a timer that falls due at the same pass, before it.
    tk::startTimer(5ms, [&] {
        events.push_back("stopper");
        tk::stopTimer(stopped);
    });
    tk::advanceTimerClock(20ms);
    runPasses();
    EXPECT_EQ(events, (std::vector<std::string>{"stopper"}));
    tk::stopTimer(stopped);  // stopping a spent timer is harmless
}

TEST_F(Timers, ADueTimerWaitsUntilTheHookThatRunsHasReturned) {
    button->setOnRelease([this] {
        events.push_back("hook starts");
        tk::advanceTimerClock(1s);
        app.processInput();  // a pass inside a hook runs no timer
        events.push_back("hook ends");
    });
    tk::startTimer(10ms, [this] { events.push_back("timer"); });
    tk::Toolkit::scheduleInput([this] { button->click(); });
    runPasses(3);
    EXPECT_EQ(events, (std::vector<std::string>{"hook starts", "hook ends", "timer"}));
}

TEST_F(Timers, ATimerMayStartItself) {
    int runs = 0;
    std::function<void()> tick = [&] {
        ++runs;
        if (runs < 3) {
            tk::startTimer(1s, tick);
        }
    };
    tk::startTimer(1s, tick);
    for (int second = 0; second < 5; ++second) {
        tk::advanceTimerClock(1s);
        runPasses();
    }
    EXPECT_EQ(runs, 3);
}

// Stands for the window system's input: records each event it is sent.
class InputRecorder : public QObject {
public:
    explicit InputRecorder(std::vector<std::string>& events) : m_events(events) {}

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            m_events.push_back("input");
            return true;
        }
        return QObject::event(event);
    }

private:
    std::vector<std::string>& m_events;
};

TEST_F(Timers, WorkHandedOnByATimerLetsTheInputThatWaitsGoFirst) {
    // Work done a slice at a time, each slice handing the next to a timer that is due at once;
    // input arrives while each slice runs.
    InputRecorder input(events);
    int slices = 0;
    std::function<void()> slice = [&] {
        events.push_back("slice");
        QCoreApplication::postEvent(&input, new QEvent(QEvent::User));
        if (++slices < 4) {
            tk::startTimer(0ms, slice);
        }
    };
    tk::startTimer(0ms, slice);
    runPasses(8);
    EXPECT_EQ(events, (std::vector<std::string>{"slice", "input", "slice", "input", "slice",
                                                "input", "slice", "input"}));
}

TEST_F(Timers, WaitingForInputEndsWhenARealTimerFallsDue) {
    tk::useManualTimerClock(false);
    bool ran = false;
    tk::startTimer(30ms, [&] { ran = true; });
    // waitForInput blocks until something arrives; only the timer will.
    for (int pass = 0; pass < 50 && !ran; ++pass) {
        app.waitForInput();
        app.processInput();
    }
    EXPECT_TRUE(ran);
}

TEST_F(Timers, CallsFromAnotherThreadRunAtTheInputLevelInTheirOrder) {
    std::thread worker([this] {
        for (int i = 0; i < 100; ++i) {
            app.postFromAnyThread([this, i] { events.push_back(std::to_string(i)); });
        }
    });
    worker.join();
    EXPECT_TRUE(events.empty()) << "nothing runs before the input loop takes it";
    // One wait wakes for the whole batch.
    app.waitForInput();
    app.processInput();
    ASSERT_EQ(events.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(events[static_cast<std::size_t>(i)], std::to_string(i));
    }
}

TEST_F(Timers, ACallFromAnotherThreadWakesAWaitingLoop) {
    std::thread worker([this] {
        std::this_thread::sleep_for(50ms);
        app.postFromAnyThread([this] { events.push_back("arrived"); });
    });
    // Without the wake-up this would block for good.
    while (events.empty()) {
        app.waitForInput();
        app.processInput();
    }
    worker.join();
    EXPECT_EQ(events, (std::vector<std::string>{"arrived"}));
}

}  // namespace
