/*
 * Holds the one process-wide LiveState that liveState() returns; resetLiveState replaces it by
 * moving in a freshly built one.
 */
#include "ui/live_state.h"

#include "platform/desktop_notifications.h"

LiveState::LiveState() = default;
LiveState::~LiveState() = default;
LiveState& LiveState::operator=(LiveState&&) = default;

namespace {

LiveState g_liveState;

}  // namespace

LiveState& liveState() {
    return g_liveState;
}

void resetLiveState() {
    g_liveState = LiveState{};
}
