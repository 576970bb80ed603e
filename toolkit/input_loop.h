#pragma once

#include <cstddef>
#include <functional>
#include <utility>

class QWidget;

// The one input loop of the toolkit: hooks, deferred calls, disposal and scripted input.
//
// Every callback that a control runs for the user is a hook, and every hook runs through
// invokeHook. Hooks run inside Qt's delivery of an event, so nothing that could destroy the
// control delivering it happens there: a deferred call runs only once Qt's delivery has
// returned to the input level (an input pass, or a driving function that the program called
// outside any hook), and the Qt side of a control disposed of meanwhile is hidden and deleted
// at that point too. Scripted input stands for what a user would do: each input pass takes
// one scripted action, which delivers its events through the window.
namespace tk::detail {

// Counts a running hook for as long as it lives.
class HookScope {
public:
    HookScope();
    ~HookScope();
    HookScope(const HookScope&) = delete;
    HookScope& operator=(const HookScope&) = delete;
};

// Runs `hook` (when set) as a hook. The hook that runs is a copy, so that it may replace or
// drop its own registration, or dispose of its own control, while it runs.
void invokeHook(const std::function<void()>& hook);

template <class... Params, class... Args>
void invokeHook(const std::function<void(Params...)>& hook, Args&&... args) {
    if (!hook) {
        return;
    }
    const std::function<void(Params...)> running = hook;
    HookScope scope;
    running(std::forward<Args>(args)...);
}

bool insideHook();

// Marks toolkit code that delivers input: when the outermost one ends outside any hook, the
// deferred calls run and disposed Qt widgets are deleted (see settle).
class InputScope {
public:
    InputScope();
    ~InputScope();
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;
};

void postDeferred(std::function<void()> call);
// Thread-safe: hands `call` to the input thread, where it joins the deferred calls at the next
// input pass (waking a loop that waits for input).
void postFromAnyThread(std::function<void()> call);
// `waits`: the action waits for the scripted-input gate.
void scheduleInput(std::function<void()> input, bool waits = true);
std::size_t scheduledInputCount();
void clearScheduledInput();
void setScriptedInputGate(std::function<bool()> ready);
std::function<bool()> scriptedInputGate();

// Disposes of the Qt side of a control: at once when no hook runs (so no Qt handler can be on
// the stack), otherwise hidden now and deleted when the input level is reached again.
void disposeQtWidget(QWidget* widget);

// At the input level (no hook running): runs the due deferred calls, and those they defer,
// then deletes the Qt widgets whose disposal waited. Does nothing inside a hook.
void settle();

// One pass: the next scripted input, then every pending event of the platform; the deferred
// calls run after each of the two.
void runInputPass();
// Scripted input, deferred calls or waiting disposals are pending, so a pass must follow
// without waiting.
bool workPending();
// Blocks until the platform has input, unless work is pending; handles what arrived.
void waitForEvents();

// Forgets scripted input and deferred calls and deletes what waits for disposal (when the
// toolkit closes).
void resetInputState();

}  // namespace tk::detail
