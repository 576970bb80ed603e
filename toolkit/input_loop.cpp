#include "toolkit/input_loop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <vector>

#include "toolkit/widget_core.h"

namespace tk::detail {

namespace {

struct InputState {
    int hookDepth = 0;
    int inputDepth = 0;
    bool settling = false;
    std::deque<std::function<void()>> deferred;
    std::deque<std::function<void()>> scripted;
    // Qt sides of disposed controls, hidden until no Qt handler can be running for them.
    std::vector<QPointer<QWidget>> disposed;
};

InputState& state() {
    static InputState instance;
    return instance;
}

void deleteDisposedWidgets() {
    std::vector<QPointer<QWidget>> disposed = std::move(state().disposed);
    state().disposed.clear();
    for (const QPointer<QWidget>& widget : disposed) {
        // A widget whose parent went first has gone with it.
        delete widget.data();
    }
}

void processPlatformEvents(QEventLoop::ProcessEventsFlags flags) {
    if (QCoreApplication::instance() == nullptr) {
        return;
    }
    QCoreApplication::processEvents(flags);
}

}  // namespace

HookScope::HookScope() {
    ++state().hookDepth;
}

HookScope::~HookScope() {
    --state().hookDepth;
}

void invokeHook(const std::function<void()>& hook) {
    if (!hook) {
        return;
    }
    const std::function<void()> running = hook;
    HookScope scope;
    running();
}

bool insideHook() {
    return state().hookDepth > 0;
}

InputScope::InputScope() {
    ++state().inputDepth;
}

InputScope::~InputScope() {
    if (--state().inputDepth == 0) {
        settle();
    }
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

void disposeQtWidget(QWidget* widget) {
    if (widget == nullptr) {
        return;
    }
    silenceTree(widget);
    if (state().hookDepth == 0) {
        delete widget;
        return;
    }
    widget->hide();
    state().disposed.emplace_back(widget);
}

void settle() {
    InputState& s = state();
    if (s.hookDepth > 0 || s.settling) {
        return;
    }
    s.settling = true;
    while (!s.deferred.empty()) {
        std::function<void()> call = std::move(s.deferred.front());
        s.deferred.pop_front();
        HookScope scope;
        call();
    }
    deleteDisposedWidgets();
    // Qt's own deferred deletions: no Qt event loop runs to carry them out.
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    s.settling = false;
}

void runInputPass() {
    InputState& s = state();
    settle();
    if (!s.scripted.empty()) {
        std::function<void()> input = std::move(s.scripted.front());
        s.scripted.pop_front();
        InputScope scope;
        input();
    }
    {
        InputScope scope;
        processPlatformEvents(QEventLoop::AllEvents);
    }
    settle();
}

bool workPending() {
    const InputState& s = state();
    const bool settlingDue = s.hookDepth == 0 && (!s.deferred.empty() || !s.disposed.empty());
    return !s.scripted.empty() || settlingDue;
}

void waitForEvents() {
    if (workPending()) {
        return;
    }
    {
        InputScope scope;
        processPlatformEvents(QEventLoop::WaitForMoreEvents);
    }
    settle();
}

void resetInputState() {
    InputState& s = state();
    s.deferred.clear();
    s.scripted.clear();
    deleteDisposedWidgets();
}

}  // namespace tk::detail
