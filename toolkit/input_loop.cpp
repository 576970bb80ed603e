#include "toolkit/input_loop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

#include "toolkit/timer_queue.h"
#include "toolkit/widget_core.h"

namespace tk::detail {

namespace {

struct InputState {
    int hookDepth = 0;
    int inputDepth = 0;
    bool settling = false;
    std::deque<std::function<void()>> deferred;
    struct ScriptedInput {
        std::function<void()> action;
        bool waits = true;  // for the gate
    };
    std::deque<ScriptedInput> scripted;
    std::function<bool()> scriptedGate;  // scripted input waits while it says no
    // Qt sides of disposed controls, hidden until no Qt handler can be running for them.
    std::vector<QPointer<QWidget>> disposed;
    // Wakes a waiting input loop when the next timer falls due.
    QPointer<QTimer> timerWake;
};

// Calls handed in by other threads, waiting to join the deferred queue on the input thread.
struct CrossThreadQueue {
    std::mutex mutex;
    std::deque<std::function<void()>> calls;
    std::atomic<bool> waiting{false};
};

CrossThreadQueue& crossThread() {
    static CrossThreadQueue instance;
    return instance;
}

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

// On the input thread: the calls other threads handed in, and with `timers` the timers that
// are due, join the deferred queue.
void takeArrivedCalls(bool timers) {
    CrossThreadQueue& queue = crossThread();
    if (queue.waiting.load()) {
        std::deque<std::function<void()>> calls;
        {
            const std::lock_guard<std::mutex> lock(queue.mutex);
            calls.swap(queue.calls);
            queue.waiting = false;
        }
        for (std::function<void()>& call : calls) {
            state().deferred.push_back(std::move(call));
        }
    }
    if (timers) {
        postDueTimers(
            [](std::function<void()> call) { state().deferred.push_back(std::move(call)); });
    }
}

// Arms the wake-up for the next timer on the real clock, so that waiting for input ends then.
void armTimerWake() {
    const std::optional<TimerDuration> next = timeToNextTimer();
    if (!next || QCoreApplication::instance() == nullptr) {
        return;
    }
    InputState& s = state();
    if (s.timerWake == nullptr) {
        s.timerWake = new QTimer(QCoreApplication::instance());
        s.timerWake->setSingleShot(true);
        s.timerWake->setTimerType(Qt::PreciseTimer);
    }
    // Rounded up, so that the wake never comes before the timer is due.
    s.timerWake->start(static_cast<int>(std::min<long long>(next->count() + 1, 1 << 30)));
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

void postFromAnyThread(std::function<void()> call) {
    if (!call) {
        return;
    }
    CrossThreadQueue& queue = crossThread();
    bool wake = false;
    {
        const std::lock_guard<std::mutex> lock(queue.mutex);
        queue.calls.push_back(std::move(call));
        wake = !queue.waiting.exchange(true);
    }
    // One wake-up for a batch: the input thread takes every call that is there when it wakes.
    if (wake) {
        if (QCoreApplication* application = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                application, [] {}, Qt::QueuedConnection);
        }
    }
}

void scheduleInput(std::function<void()> input, bool waits) {
    if (input) {
        state().scripted.push_back({std::move(input), waits});
    }
}

std::size_t scheduledInputCount() {
    return state().scripted.size();
}

void setScriptedInputGate(std::function<bool()> ready) {
    state().scriptedGate = std::move(ready);
}

std::function<bool()> scriptedInputGate() {
    return state().scriptedGate;
}

namespace {

bool scriptedInputReady() {
    const InputState& s = state();
    return !s.scripted.empty() &&
           (!s.scripted.front().waits || !s.scriptedGate || s.scriptedGate());
}

}  // namespace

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
    // Timers run only after the window system's events: work a timer hands on to the next
    // pass (a page's views built a slice at a time) always lets the input that waits go first.
    takeArrivedCalls(false);
    settle();
    if (scriptedInputReady()) {
        std::function<void()> input = std::move(s.scripted.front().action);
        s.scripted.pop_front();
        InputScope scope;
        input();
    }
    {
        InputScope scope;
        processPlatformEvents(QEventLoop::AllEvents);
    }
    takeArrivedCalls(true);
    settle();
}

bool workPending() {
    const InputState& s = state();
    const bool settlingDue = s.hookDepth == 0 && (!s.deferred.empty() || !s.disposed.empty());
    return scriptedInputReady() || settlingDue || crossThread().waiting.load() || timersDue();
}

void waitForEvents() {
    if (workPending()) {
        return;
    }
    armTimerWake();
    {
        InputScope scope;
        processPlatformEvents(QEventLoop::WaitForMoreEvents);
    }
    takeArrivedCalls(true);
    settle();
}

void resetInputState() {
    InputState& s = state();
    s.deferred.clear();
    s.scripted.clear();
    s.scriptedGate = nullptr;
    deleteDisposedWidgets();
    clearTimers();
    {
        const std::lock_guard<std::mutex> lock(crossThread().mutex);
        crossThread().calls.clear();
        crossThread().waiting = false;
    }
}

}  // namespace tk::detail
