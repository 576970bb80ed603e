#pragma once

#include <cstddef>
#include <string>

// What the buttons, photos and texts of the tweet views do. Each runs as the hook of its
// control; the arguments are texts of the display pool, valid until the next load. The hooks
// that lead to a load (showing a user) post it as a deferred action, because the load
// destroys the view whose hook is running.

// The actions on a tweet or its author. Each sends its request in the background; the lamp
// goes through sending to ok or error, and the status line says "<action> ok", or "<action>
// failed: " with the service's own words. An answer that says the wish holds already (liked
// before, nothing to take back) counts as done. Once done, every view of the same tweet, or
// of the same author, on the page shows it at once: the other button of the pair and the
// count; a second press does the opposite.

// Retweets the tweet with this identifier (the entry's own, a retweet's included).
void retweetHook(const char* tweetId);
// Takes the account's retweet of the tweet shown back.
void undoRetweetHook(const char* tweetId);
void likeHook(const char* tweetId);
void unlikeHook(const char* tweetId);
// Follows or unfollows the user.
void followHook(const char* screenName);
void unfollowHook(const char* screenName);
// Asks "Delete this tweet?" once the hook has returned; on Delete, deletes the tweet and its
// views leave the page.
void deleteHook(const char* tweetId);

// Puts the composer into reply mode for the tweet, written by `screenName`, and the focus
// into the composer.
void replyHook(const char* tweetId, const char* screenName);
// Selects the conversation of the tweet and posts its load.
void conversationHook(const char* tweetId);
// The posted load of the conversation.
void showConversationHook();

// Opens an address in the web browser, as a double-clicked link does.
void openInBrowser(const char* address);

// Selects the user's timeline and posts its load.
void userButtonHook(const char* screenName);
// The posted load of the user's timeline (first page).
void showUserHook();

// Fetches the full-size photo at the address (once: then it is cached) off the input thread
// and shows it in the picture viewer, which starts alongside: the window never waits for it.
// A photo that arrives after its page was replaced is not shown.
void imagePressedHook(const char* photoAddress);

// A double-click at byte `position` of a tweet text's `line`: opens the link there in the
// web browser (a marked link, or an address left as plain text), or else shows the timeline
// of the "@" name it is in.
void TextDoubleClick(const std::string& line, std::size_t position);
