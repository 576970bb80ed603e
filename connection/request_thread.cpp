#include "connection/request_thread.h"

#include <utility>

RequestThread::~RequestThread() {
    finish();
}

void RequestThread::run(std::function<void()> task) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_tasks.push_back(std::move(task));
    if (!m_thread.joinable()) {
        m_finishing = false;
        m_thread = std::thread([this] { serve(); });
    }
    m_wake.notify_one();
}

bool RequestThread::idle() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_tasks.empty() && !m_running;
}

void RequestThread::finish() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_finishing = true;
        m_wake.notify_one();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void RequestThread::serve() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return !m_tasks.empty() || m_finishing; });
        if (m_tasks.empty()) {
            return;
        }
        std::function<void()> task = std::move(m_tasks.front());
        m_tasks.pop_front();
        m_running = true;
        lock.unlock();
        task();
        task = nullptr;
        lock.lock();
        m_running = false;
    }
}
