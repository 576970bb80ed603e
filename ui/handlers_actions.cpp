// The buttons of a tweet view: retweet, follow, unfollow, and showing the author.
#include "connection/action_functions.h"
#include "diag/debug_log.h"
#include "text/text_util.h"
#include "ui/handlers.h"
#include "ui/shell.h"
#include "ui/timeline_selection.h"
#include "ui/timeline_view.h"

namespace {

constexpr const char* kLogName = "Main";

}  // namespace

void retweetHook(const char* tweetId) {
    debugLog(kLogName, "Retweet pressed", textOrEmpty(tweetId), 2);
    setLamp(LampState::Sending);
    startRetweet(textOrEmpty(tweetId), [](const WriteOutcome& outcome) {
        if (outcome.done) {
            debugLog(kLogName, "Retweet ok", "", 0);
            setLamp(LampState::Ok);
        } else {
            debugLog(kLogName, "Retweet failed", "", 0);
            setLamp(LampState::Error);
        }
    });
}

namespace {

void showWriteOutcome(const WriteOutcome& outcome) {
    setLamp(outcome.done ? LampState::Ok : LampState::Error);
}

}  // namespace

// Follow and unfollow leave the status line to the request, which reports a refusal itself.
void followHook(const char* screenName) {
    debugLog(kLogName, "User add pressed", textOrEmpty(screenName), 2);
    setLamp(LampState::Sending);
    startFollow(textOrEmpty(screenName), showWriteOutcome);
}

void unfollowHook(const char* screenName) {
    debugLog(kLogName, "User remove pressed", textOrEmpty(screenName), 2);
    setLamp(LampState::Sending);
    startUnfollow(textOrEmpty(screenName), showWriteOutcome);
}

void userButtonHook(const char* screenName) {
    debugLog(kLogName, "Userbutton pressed", textOrEmpty(screenName), 2);
    setTimelineKind(kTimelineUser);
    setSearchPhrase(textOrEmpty(screenName), -1);
    postDeferredAction(showUserHook);
}

void showUserHook() {
    debugLog(kLogName, "User will be now displayed", "", 2);
    loadTimeLine(kFirstPage);
}
