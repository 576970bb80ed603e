#pragma once

#include <atomic>
#include <functional>
#include <memory>

// The input level: the program's one input thread, between inputs, where every view, hook and
// report of the program runs. Requests run on threads of their own and hand what they report
// back to it.

// Hands a call to the input level from any thread; the program installs the toolkit's
// thread-safe post here at start-up and removes it at shutdown. While one is installed, the
// debug log's and the progress tracker's sinks run at the input level too.
using InputLevelPoster = std::function<void(std::function<void()> call)>;
void setInputLevelPoster(InputLevelPoster poster);
bool inputLevelPosterSet();

// Runs `call` at the input level and returns once it has run there: from another thread it is
// handed over through the poster and the caller waits (the input thread must be taking input
// meanwhile, see waitAtInputLevel); on the input thread, or without a poster, it runs at once.
// Not tied to a background job: a job called off still gets its answer.
void runAtInputLevelAndWait(const std::function<void()>& call);

// Keeps the input level going on the input thread until `finished` says so: the window paints
// and takes input while the caller's work runs on another thread. The program installs it at
// start-up (app/); a program without one has no input level to keep going.
using InputLevelWaiter = std::function<void(const std::function<bool()>& finished)>;
void setInputLevelWaiter(InputLevelWaiter waiter);
bool inputLevelWaiterSet();
void waitAtInputLevel(const std::function<bool()>& finished);

// The thread that calls this is the input thread (start-up calls it; so do tests).
void markInputThread();
bool onInputThread();

// A unit of background work that can be called off: its reports are dropped from the moment
// it is, even those already on their way to the input level.
class BackgroundJob {
public:
    void cancel() { m_cancelled = true; }
    bool cancelled() const { return m_cancelled.load(); }
    // The flag that the job's transfers watch (see api/transfer_abort.h).
    const std::atomic<bool>& cancelFlag() const { return m_cancelled; }

private:
    std::atomic<bool> m_cancelled{false};
};

// Makes `job` the work of the calling thread for as long as the scope lives: its reports are
// tied to it and its transfers end when it is called off.
class BackgroundJobScope {
public:
    explicit BackgroundJobScope(std::shared_ptr<BackgroundJob> job);
    ~BackgroundJobScope();
    BackgroundJobScope(const BackgroundJobScope&) = delete;
    BackgroundJobScope& operator=(const BackgroundJobScope&) = delete;

private:
    std::shared_ptr<BackgroundJob> m_previous;
    struct AbortScope;
    std::unique_ptr<AbortScope> m_abort;
};

// Runs `report` at the input level: at once when called there (or when no poster is set, as
// in programs without a window), else handed over through the poster. A report made by a
// background job does not run once the job has been called off.
void reportAtInputLevel(std::function<void()> report);
