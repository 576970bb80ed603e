// The buttons of a tweet view that act on the tweet or its author, and showing the author.
#include <cstdint>
#include <string>

#include "connection/action_functions.h"
#include "diag/debug_log.h"
#include "text/text_util.h"
#include "toolkit/requester.h"
#include "ui/handlers.h"
#include "ui/shell.h"
#include "ui/shown_tweets.h"
#include "ui/timeline_selection.h"
#include "ui/timeline_view.h"
#include "ui/view_state.h"

namespace {

constexpr const char* kLogName = "Main";

// The status line and the lamp after an answer.
void reportAnswer(const std::string& action, const WriteOutcome& outcome, bool holds) {
    if (holds) {
        debugLog(kLogName, action + " ok", "", 0);
        setLamp(LampState::Ok);
        return;
    }
    std::string failed = action + " failed";
    if (!outcome.serviceMessage.empty()) {
        failed += ": " + outcome.serviceMessage;
    }
    debugLog(kLogName, failed, "", 0);
    setLamp(LampState::Error);
}

// What an answer that holds changes in the views of the page it was given for.
using ViewChange = void (*)(const std::string& subject, const WriteAnswer& answer);

// Sends an action on `subject` (a tweet id or a screen name, copied) with `start`; its answer
// is reported, and changes the views with `change` while their page is still shown.
void act(const char* pressed, const std::string& action, const char* subject,
         void (*start)(const char*, AnsweredDone), ViewChange change) {
    debugLog(kLogName, pressed, textOrEmpty(subject), 2);
    setLamp(LampState::Sending);
    const std::uint64_t page = viewState().pageGeneration;
    std::string copied = textOrEmpty(subject);
    start(copied.c_str(),
          [action, copied, page, change](const WriteOutcome& outcome, const WriteAnswer& answer) {
              reportAnswer(action, outcome, answer.holds);
              if (answer.holds && page == viewState().pageGeneration) {
                  change(copied, answer);
              }
          });
}

}  // namespace

void retweetHook(const char* tweetId) {
    act("Retweet pressed", "Retweet", tweetId, startRetweet,
        [](const std::string& id, const WriteAnswer& answer) {
            setRetweeted(id, true, answer.counts);
        });
}

void undoRetweetHook(const char* tweetId) {
    act("Undo retweet pressed", "Undo retweet", tweetId, startUnretweet,
        [](const std::string& id, const WriteAnswer& answer) {
            setRetweeted(id, false, answer.counts);
        });
}

void likeHook(const char* tweetId) {
    act("Like pressed", "Like", tweetId, startLike,
        [](const std::string& id, const WriteAnswer& answer) {
            setLiked(id, true, answer.counts);
        });
}

void unlikeHook(const char* tweetId) {
    act("Unlike pressed", "Unlike", tweetId, startUnlike,
        [](const std::string& id, const WriteAnswer& answer) {
            setLiked(id, false, answer.counts);
        });
}

void followHook(const char* screenName) {
    act("User add pressed", "Follow", screenName, startFollow,
        [](const std::string& name, const WriteAnswer&) { setFollowing(name, true); });
}

void unfollowHook(const char* screenName) {
    act("User remove pressed", "Unfollow", screenName, startUnfollow,
        [](const std::string& name, const WriteAnswer&) { setFollowing(name, false); });
}

namespace {

// After the hook: the question, then the request; the views go once it holds, at the input
// level, since the answer may come while the view's own button is being released.
void confirmAndDelete(const std::string& tweetId) {
    if (tk::askRequester(shell().parts.window, "", "Delete this tweet?", {"Delete", "Cancel"}) !=
        0) {
        debugLog(kLogName, "Delete cancelled", tweetId, 2);
        return;
    }
    act("Delete confirmed", "Delete", tweetId.c_str(), startDestroy,
        [](const std::string& id, const WriteAnswer&) {
            const std::uint64_t page = viewState().pageGeneration;
            postDeferredAction([id, page] {
                if (page == viewState().pageGeneration) {
                    removeTweetViews(id);
                }
            });
        });
}

}  // namespace

void deleteHook(const char* tweetId) {
    debugLog(kLogName, "Delete pressed", textOrEmpty(tweetId), 2);
    // A modal question inside the button's own hook would let the page change under it.
    postDeferredAction([id = std::string(textOrEmpty(tweetId))] { confirmAndDelete(id); });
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

void conversationHook(const char* tweetId) {
    debugLog(kLogName, "Conversation pressed", textOrEmpty(tweetId), 2);
    setTimelineKind(kTimelineConversation);
    setSearchPhrase(textOrEmpty(tweetId), -1);
    postDeferredAction(showConversationHook);
}

void showConversationHook() {
    debugLog(kLogName, "Conversation will be now displayed", "", 2);
    loadTimeLine(kFirstPage);
}
