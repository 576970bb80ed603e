/*
 * Maps key actions onto the selected tweet: each asks selectedTweet for it, returns false when
 * there is none, and otherwise hands the tweet's ids or names to the same hooks its view's buttons
 * use.
 */
#include "ui/selected_tweet_actions.h"

#include "ui/handlers.h"
#include "ui/tweet_selection.h"

bool replyToSelectedTweet() {
    const ShownTweet* shown = selectedTweet();
    if (shown == nullptr) {
        return false;
    }
    replyHook(shown->shownId.c_str(), shown->writerName);
    return true;
}

bool toggleRetweetOfSelectedTweet() {
    const ShownTweet* shown = selectedTweet();
    if (shown == nullptr) {
        return false;
    }
    // Undoing a retweet uses shownId, while retweeting uses tweetId.
    if (shown->retweeted) {
        undoRetweetHook(shown->shownId.c_str());
    } else {
        retweetHook(shown->tweetId.c_str());
    }
    return true;
}

bool toggleLikeOfSelectedTweet() {
    const ShownTweet* shown = selectedTweet();
    if (shown == nullptr) {
        return false;
    }
    if (shown->liked) {
        unlikeHook(shown->shownId.c_str());
    } else {
        likeHook(shown->shownId.c_str());
    }
    return true;
}

bool showAuthorOfSelectedTweet() {
    const ShownTweet* shown = selectedTweet();
    if (shown == nullptr) {
        return false;
    }
    userButtonHook(shown->authorName);
    return true;
}

bool showConversationOfSelectedTweet() {
    const ShownTweet* shown = selectedTweet();
    if (shown == nullptr) {
        return false;
    }
    conversationHook(shown->shownId.c_str());
    return true;
}

bool openLinkOfSelectedTweet() {
    const ShownTweet* shown = selectedTweet();
    // A tweet without a link counts as one the action does not apply to.
    if (shown == nullptr || shown->firstLink == nullptr) {
        return false;
    }
    openInBrowser(shown->firstLink);
    return true;
}

bool deleteSelectedTweet() {
    const ShownTweet* shown = selectedTweet();
    // Only tweets marked own reach deleteHook; others return false.
    if (shown == nullptr || !shown->own) {
        return false;
    }
    deleteHook(shown->shownId.c_str());
    return true;
}
