#pragma once

#include <functional>
#include <optional>

#include "toolkit/timers.h"

// The input loop's side of the timers.
namespace tk::detail {

// Hands the calls of the timers that are due to `post` (the deferred queue), earliest first.
void postDueTimers(const std::function<void(std::function<void()>)>& post);
bool timersDue();
// How long until the next timer falls due on the real clock; nothing when no timer is
// pending or the clock is manual (then only advancing it makes one due).
std::optional<TimerDuration> timeToNextTimer();
void clearTimers();

}  // namespace tk::detail
