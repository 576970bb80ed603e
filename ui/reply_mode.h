#pragma once

// The composer's reply mode: the tweet that the composer's text answers, shown above the
// composer as "Replying to @name" with a Cancel button (ViewState::replyToId, replyToName).
// Send then posts a reply to that tweet. Input thread.

// Starts (or moves) reply mode to the tweet with this "id_str", written by `screenName`.
void beginReplyMode(const char* tweetId, const char* screenName);
// Ends reply mode; the composer keeps its text.
void endReplyMode();
bool replyModeActive();
