#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A thread of its own that runs tasks one after the other, in the order they were given.
// Tasks run on that thread only; they hand what they find back to the input level themselves
// (connection/input_level.h).
class RequestThread {
public:
    RequestThread() = default;
    // Waits for every task given, as finish() does.
    ~RequestThread();
    RequestThread(const RequestThread&) = delete;
    RequestThread& operator=(const RequestThread&) = delete;

    // The thread starts with the first task.
    void run(std::function<void()> task);
    // No task runs or waits.
    bool idle() const;
    // Returns once every task given so far has run; then the thread ends (a later task starts
    // it again).
    void finish();

private:
    void serve();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_running = false;  // a task runs now
    bool m_finishing = false;
    std::thread m_thread;
};
