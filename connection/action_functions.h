#pragma once

#include <functional>

#include "connection/connection_events.h"

// Actions on tweets and users through the current connection. Each returns the API
// client's result unchanged (false for a refusal, which the client reports on the status
// line) and leaves the page, the user document and the paging position alone. False
// before any account is selected.

// Retweets the tweet with this "id_str".
bool retweet(const char* tweetId);
bool follow(const char* screenName);
bool unfollow(const char* screenName);
// Posts a tweet; the text is in the system character set.
bool updateStatus(const char* text);

// The same actions sent in the background (connection/background_requests.h): each returns at
// once; `done` runs at the input level with the outcome. The texts are copied.
using WriteDone = std::function<void(const WriteOutcome& outcome)>;
void startRetweet(const char* tweetId, WriteDone done);
void startFollow(const char* screenName, WriteDone done);
void startUnfollow(const char* screenName, WriteDone done);
void startUpdateStatus(const char* text, WriteDone done);
