#include "toolkit/input_loop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

#include <deque>

namespace tk::detail {

namespace {

struct InputState {
    int hookDepth = 0;
    bool draining = false;
    std::deque<std::function<void()>> deferred;
    std::deque<std::function<void()>> scripted;
};

InputState& state() {
    static InputState instance;
    return instance;
}

void runDueDeferredCalls() {
    InputState& s = state();
    if (s.hookDepth > 0 || s.draining) {
        return;
    }
    s.draining = true;
    while (!s.deferred.empty()) {
        std::function<void()> call = std::move(s.deferred.front());
        s.deferred.pop_front();
        ++s.hookDepth;
        call();
        --s.hookDepth;
    }
    s.draining = false;
}

void processPlatformEvents(QEventLoop::ProcessEventsFlags flags) {
    if (QCoreApplication::instance() == nullptr) {
        return;
    }
    QCoreApplication::processEvents(flags);
    // Objects scheduled for deletion go now: there is no Qt event loop to do it.
    if (state().hookDepth == 0) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace

void invokeHook(const std::function<void()>& hook) {
    if (!hook) {
        return;
    }
    // A copy, so that a hook may replace or drop its own registration while it runs.
    const std::function<void()> running = hook;
    ++state().hookDepth;
    running();
    --state().hookDepth;
    runDueDeferredCalls();
}

bool insideHook() {
    return state().hookDepth > 0;
}

void postDeferred(std::function<void()> call) {
    if (call) {
        state().deferred.push_back(std::move(call));
    }
}

void scheduleInput(std::function<void()> input) {
    if (input) {
        state().scripted.push_back(std::move(input));
    }
}

std::size_t scheduledInputCount() {
    return state().scripted.size();
}

void clearScheduledInput() {
    state().scripted.clear();
}

void runInputPass() {
    InputState& s = state();
    runDueDeferredCalls();
    if (!s.scripted.empty()) {
        std::function<void()> input = std::move(s.scripted.front());
        s.scripted.pop_front();
        invokeHook(input);
    }
    processPlatformEvents(QEventLoop::AllEvents);
    runDueDeferredCalls();
}

bool workPending() {
    const InputState& s = state();
    return !s.scripted.empty() || (!s.deferred.empty() && s.hookDepth == 0);
}

void waitForEvents() {
    if (workPending()) {
        return;
    }
    processPlatformEvents(QEventLoop::WaitForMoreEvents);
    runDueDeferredCalls();
}

void resetInputState() {
    InputState& s = state();
    s.deferred.clear();
    s.scripted.clear();
}

}  // namespace tk::detail
