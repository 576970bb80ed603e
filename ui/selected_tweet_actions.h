#pragma once

// What the keys do to the selected tweet (ui/tweet_selection.h): the same as the view's own
// buttons and texts. Each returns false, doing nothing, when no tweet is selected or the
// action does not apply to it. They run inside the window's key hook: whatever replaces the
// page is posted, as from the buttons.

// Reply mode for the tweet, with the focus in the composer.
bool replyToSelectedTweet();
// Retweets it, or takes the account's retweet back.
bool toggleRetweetOfSelectedTweet();
// Likes it, or takes the like back.
bool toggleLikeOfSelectedTweet();
// The timeline of the user the view's Info button shows.
bool showAuthorOfSelectedTweet();
bool showConversationOfSelectedTweet();
// The first link of its text in the web browser.
bool openLinkOfSelectedTweet();
// Asks, then deletes it: the account's own tweets only.
bool deleteSelectedTweet();
