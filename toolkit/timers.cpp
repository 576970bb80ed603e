/*
 * Keeps every pending one-shot timer in one process-wide map keyed by an increasing id, and
 * decides when each falls due on either the steady clock or a manual one. The input loop asks
 * timersDue or timeToNextTimer, then calls postDueTimers, which marks the due timers posted and
 * hands the queue a deferred runTimer call for each. runTimer looks the id up again, so a timer
 * stopped after posting does not run. stopTimer and clearTimers simply erase entries.
 */
#include "toolkit/timers.h"

#include <map>
#include <utility>

#include "toolkit/timer_queue.h"

namespace tk {

namespace {

using Clock = std::chrono::steady_clock;

struct Timer {
    // Absolute time on the timer clock: the clock at start plus the delay.
    TimerDuration due{};
    std::function<void()> call;
    bool posted = false;  // handed to the deferred queue; stopping it still keeps it from running
};

struct TimerState {
    TimerId lastId = 0;
    // Ordered by id, which is also start order.
    std::map<TimerId, Timer> timers;
    bool manual = false;
    TimerDuration manualNow{};
};

TimerState& state() {
    // Built on first use and shared by every function here.
    static TimerState instance;
    return instance;
}

TimerDuration realNow() {
    // Whole milliseconds since the steady clock's epoch; duration_cast truncates.
    return std::chrono::duration_cast<TimerDuration>(Clock::now().time_since_epoch());
}

// The deferred call of a due timer: runs it unless it was stopped since it fell due.
void runTimer(TimerId id) {
    TimerState& s = state();
    auto found = s.timers.find(id);
    if (found == s.timers.end()) {
        return;
    }
    // The entry is moved out and erased before the call runs, so inside it timerPending(id) is
    // false and the call may start or stop timers freely.
    std::function<void()> call = std::move(found->second.call);
    s.timers.erase(found);
    if (call) {
        call();
    }
}

}  // namespace

TimerDuration timerClockNow() {
    const TimerState& s = state();
    return s.manual ? s.manualNow : realNow();
}

TimerId startTimer(TimerDuration delay, std::function<void()> call) {
    TimerState& s = state();
    // Pre-increment makes the first id 1, so 0 is never handed out.
    const TimerId id = ++s.lastId;
    // A negative delay counts as zero: delay -5 ms at clock 1000 gives due 1000, due at the next
    // pass.
    const TimerDuration due = timerClockNow() + std::max(delay, TimerDuration(0));
    s.timers.emplace(id, Timer{due, std::move(call)});
    return id;
}

void stopTimer(TimerId id) {
    state().timers.erase(id);
}

bool timerPending(TimerId id) {
    return state().timers.count(id) != 0;
}

void useManualTimerClock(bool manual) {
    TimerState& s = state();
    if (manual && !s.manual) {
        // Switching on starts the manual clock at the real time, so due times already set stay
        // comparable; switching on while already on leaves it where it stands.
        s.manualNow = realNow();
    }
    s.manual = manual;
}

void advanceTimerClock(TimerDuration by) {
    // Advancing while the manual clock is off has no lasting effect, since switching it on resets
    // manualNow.
    state().manualNow += by;
}

namespace detail {

bool timersDue() {
    const TimerDuration now = timerClockNow();
    for (const auto& [id, timer] : state().timers) {
        // Posted timers already wait in the deferred queue and are not counted again.
        if (!timer.posted && timer.due <= now) {
            return true;
        }
    }
    return false;
}

void postDueTimers(const std::function<void(std::function<void()>)>& post) {
    TimerState& s = state();
    const TimerDuration now = timerClockNow();
    // Earliest first; among equal due times, the one started first.
    std::multimap<TimerDuration, TimerId> due;
    for (const auto& [id, timer] : s.timers) {
        if (!timer.posted && timer.due <= now) {
            due.emplace(timer.due, id);
        }
    }
    for (const auto& [when, id] : due) {
        // Marking posted before posting keeps a later pass from posting the same timer twice.
        s.timers[id].posted = true;
        post([id = id] { runTimer(id); });
    }
}

std::optional<TimerDuration> timeToNextTimer() {
    const TimerState& s = state();
    if (s.manual) {
        return std::nullopt;
    }
    std::optional<TimerDuration> next;
    for (const auto& [id, timer] : s.timers) {
        if (!timer.posted && (!next || timer.due < *next)) {
            next = timer.due;
        }
    }
    if (!next) {
        return std::nullopt;
    }
    // A due time already passed gives a zero wait, not a negative one.
    return std::max(*next - realNow(), TimerDuration(0));
}

void clearTimers() {
    TimerState& s = state();
    s.timers.clear();
    // Also returns to the real clock; lastId is kept, so ids are still never reused.
    s.manual = false;
}

}  // namespace detail

}  // namespace tk
