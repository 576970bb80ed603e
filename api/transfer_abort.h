#pragma once

#include <atomic>

// Work that runs off the input thread can be called off. While a scope below lives on a
// thread, every transfer made on that thread ends as soon as its flag is set (libcurl asks
// several times a second), and a request whose flag is set counts as failed even when its
// answer came.
class TransferAbortScope {
public:
    // `flag` must outlive the scope; nullptr installs none.
    explicit TransferAbortScope(const std::atomic<bool>* flag);
    ~TransferAbortScope();
    TransferAbortScope(const TransferAbortScope&) = delete;
    TransferAbortScope& operator=(const TransferAbortScope&) = delete;

private:
    const std::atomic<bool>* m_previous;
};

// The calling thread's work has been called off.
bool transferAborted();
