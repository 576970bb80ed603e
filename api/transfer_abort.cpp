#include "api/transfer_abort.h"

namespace {

thread_local const std::atomic<bool>* t_abortFlag = nullptr;

}  // namespace

TransferAbortScope::TransferAbortScope(const std::atomic<bool>* flag) : m_previous(t_abortFlag) {
    t_abortFlag = flag;
}

TransferAbortScope::~TransferAbortScope() {
    t_abortFlag = m_previous;
}

bool transferAborted() {
    return t_abortFlag != nullptr && t_abortFlag->load(std::memory_order_relaxed);
}
