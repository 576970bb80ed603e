#pragma once

#include <cstddef>
#include <string>

// What the buttons, photos and texts of the tweet views do. Each runs as the hook of its
// control; the arguments are texts of the display pool, valid until the next load. The hooks
// that lead to a load (showing a user) post it as a deferred action, because the load
// destroys the view whose hook is running.

// Retweets the tweet with this identifier; the lamp goes through sending to ok or error.
void retweetHook(const char* tweetId);
// Follows or unfollows the user; the lamp shows the result.
void followHook(const char* screenName);
void unfollowHook(const char* screenName);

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
