/*
 * Holds the one process-wide view state, and a reset keeps the page count rising.
 */
#include "ui/view_state.h"

namespace {

ViewState g_viewState;

}  // namespace

ViewState& viewState() {
    return g_viewState;
}

void resetViewState() {
    const std::uint64_t pages = g_viewState.pageGeneration;
    g_viewState = ViewState{};
    g_viewState.pageGeneration = pages + 1;
}
