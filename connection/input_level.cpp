/*
 * Hands work between background threads and the input thread through a poster that queues calls on
 * the input loop and a waiter that runs that loop while the input thread waits. Each background
 * thread records its current job in a thread-local set by BackgroundJobScope. reportAtInputLevel
 * checks that job twice, once when a report is raised and again when the posted call runs, so
 * reports of a job called off are dropped.
 */
#include "connection/input_level.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "api/transfer_abort.h"
#include "diag/debug_log.h"

namespace {

std::mutex g_posterMutex;
InputLevelPoster g_poster;
InputLevelWaiter g_waiter;  // input thread only
// Until markInputThread is called, the thread that runs static initialisation counts as the input
// thread.
std::thread::id g_inputThread = std::this_thread::get_id();

// Null outside any BackgroundJobScope; reports made then are never dropped.
thread_local std::shared_ptr<BackgroundJob> t_job;

InputLevelPoster currentPoster() {
    const std::lock_guard<std::mutex> lock(g_posterMutex);
    return g_poster;
}

}  // namespace

struct BackgroundJobScope::AbortScope {
    explicit AbortScope(const std::atomic<bool>* flag) : scope(flag) {}
    TransferAbortScope scope;
};

void setInputLevelPoster(InputLevelPoster poster) {
    const bool set = static_cast<bool>(poster);
    {
        const std::lock_guard<std::mutex> lock(g_posterMutex);
        g_poster = std::move(poster);
    }
    // The status line and the gauge belong to the input level: the log and progress sinks
    // run there, and not at all for a load that was called off.
    if (set) {
        setSinkRouter(reportAtInputLevel);
    } else {
        setSinkRouter(nullptr);
    }
}

bool inputLevelPosterSet() {
    const std::lock_guard<std::mutex> lock(g_posterMutex);
    return static_cast<bool>(g_poster);
}

void runAtInputLevelAndWait(const std::function<void()>& call) {
    InputLevelPoster poster = currentPoster();
    // Posting from the input thread and then waiting would block the loop that has to run the
    // call, so it runs at once.
    if (onInputThread() || !poster) {
        call();
        return;
    }
    struct Handover {
        std::mutex mutex;
        std::condition_variable ran;
        bool done = false;
    };
    auto handover = std::make_shared<Handover>();
    // `handover` is shared, so its mutex and flag outlive whichever side finishes last; `call` is
    // taken by reference, which holds because the caller waits below until it has run.
    poster([handover, &call] {
        call();
        const std::lock_guard<std::mutex> lock(handover->mutex);
        handover->done = true;
        handover->ran.notify_one();
    });
    std::unique_lock<std::mutex> lock(handover->mutex);
    handover->ran.wait(lock, [&handover] { return handover->done; });
}

void setInputLevelWaiter(InputLevelWaiter waiter) {
    g_waiter = std::move(waiter);
}

bool inputLevelWaiterSet() {
    return static_cast<bool>(g_waiter);
}

void waitAtInputLevel(const std::function<bool()>& finished) {
    if (g_waiter) {
        g_waiter(finished);
    }
}

void markInputThread() {
    g_inputThread = std::this_thread::get_id();
}

bool onInputThread() {
    return std::this_thread::get_id() == g_inputThread;
}

// The thread's previous job is kept and given back by the destructor, so scopes nest; with no job
// the abort scope watches no flag.
BackgroundJobScope::BackgroundJobScope(std::shared_ptr<BackgroundJob> job)
    : m_previous(std::move(t_job)),
      m_abort(std::make_unique<AbortScope>(job ? &job->cancelFlag() : nullptr)) {
    t_job = std::move(job);
}

BackgroundJobScope::~BackgroundJobScope() {
    m_abort.reset();
    t_job = std::move(m_previous);
}

void reportAtInputLevel(std::function<void()> report) {
    if (!report) {
        return;
    }
    std::shared_ptr<BackgroundJob> job = t_job;
    // A report already queued when the job is called off is dropped too, by the same check inside
    // the posted call.
    if (job && job->cancelled()) {
        return;
    }
    if (onInputThread()) {
        report();
        return;
    }
    InputLevelPoster poster = currentPoster();
    if (!poster) {
        // No input loop to hand it to (a program without a window): reported where it is.
        report();
        return;
    }
    poster([job = std::move(job), report = std::move(report)] {
        if (!job || !job->cancelled()) {
            report();
        }
    });
}
