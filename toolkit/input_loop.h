#pragma once

#include <cstddef>
#include <functional>

// The one input loop of the toolkit: hooks, deferred calls and scripted input.
//
// Every callback that a control runs for the user is a hook. A deferred call runs after the
// outermost running hook has returned, before the next input is taken. Scripted input stands
// for what a user would do: each input pass takes one scripted action, as if it were an event.
namespace tk::detail {

// Runs `hook` as a hook; after the outermost one returns, the deferred calls run.
void invokeHook(const std::function<void()>& hook);
bool insideHook();

void postDeferred(std::function<void()> call);
void scheduleInput(std::function<void()> input);
std::size_t scheduledInputCount();
void clearScheduledInput();

// One pass: the next scripted input, then every pending event of the platform, then the
// deferred calls that are due.
void runInputPass();
// Scripted input or deferred calls are waiting, so a pass must follow without waiting.
bool workPending();
// Blocks until the platform has input, unless work is pending; handles what arrived.
void waitForEvents();

// Forgets scripted input and deferred calls (when the toolkit closes).
void resetInputState();

}  // namespace tk::detail
