#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

// Timers of the input loop. A timer's call runs once, at the input level (between inputs,
// never inside a hook or a Qt handler, as a deferred call runs), when its delay has passed on
// the timer clock. The calls run on the input thread; start and stop them there too. Within
// a pass they run after the window system's events, so that work a timer hands on from pass
// to pass lets the input that waits go first.
namespace tk {

using TimerId = std::uint64_t;
using TimerDuration = std::chrono::milliseconds;

// Starts a timer; the id is never 0 and never used again.
TimerId startTimer(TimerDuration delay, std::function<void()> call);
// Stops a timer before its call runs; an unknown or spent id is ignored.
void stopTimer(TimerId id);
bool timerPending(TimerId id);

// The timer clock: the machine's monotonic clock, or, for tests, a manual one that stands
// still until advanced. Time is counted from an arbitrary start.
TimerDuration timerClockNow();
// Switches the manual clock on (standing at the real clock's time) or off. Pending timers
// keep their due times.
void useManualTimerClock(bool manual);
// Moves the manual clock on; the timers that fall due run at the next input pass.
void advanceTimerClock(TimerDuration by);

}  // namespace tk
