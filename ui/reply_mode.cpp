/*
 * Keeps reply mode in ViewState's replyToId and replyToName and mirrors them onto the reply bar.
 * Every change goes through showReplyLine, so the bar is hidden exactly when replyToId is empty.
 */
#include "ui/reply_mode.h"

#include <string>

#include "diag/debug_log.h"
#include "text/text_util.h"
#include "toolkit/editor.h"
#include "toolkit/group.h"
#include "toolkit/text.h"
#include "toolkit/window.h"
#include "ui/handlers.h"
#include "ui/shell.h"
#include "ui/view_state.h"

namespace {

// Each part is checked for null, so a mode change made before the window exists only updates the
// state.
void showReplyLine() {
    const MainWindowParts& parts = shell().parts;
    const ViewState& state = viewState();
    if (parts.replyLine != nullptr) {
        parts.replyLine->setContents("Replying to @" + state.replyToName);
    }
    if (parts.replyBar != nullptr) {
        parts.replyBar->setHidden(state.replyToId.empty());
    }
}

}  // namespace

void beginReplyMode(const char* tweetId, const char* screenName) {
    ViewState& state = viewState();
    state.replyToId = textOrEmpty(tweetId);
    state.replyToName = textOrEmpty(screenName);
    showReplyLine();
}

void endReplyMode() {
    ViewState& state = viewState();
    state.replyToId.clear();
    state.replyToName.clear();
    showReplyLine();
}

bool replyModeActive() {
    return !viewState().replyToId.empty();
}

void replyHook(const char* tweetId, const char* screenName) {
    debugLog("Main", "Reply pressed", textOrEmpty(tweetId), 2);
    beginReplyMode(tweetId, screenName);
    const MainWindowParts& parts = shell().parts;
    // The focus moves to the composer only when both the window and the composer exist; reply mode
    // starts either way.
    if (parts.window != nullptr && parts.composer != nullptr) {
        parts.window->setActiveObject(parts.composer);
    }
}
