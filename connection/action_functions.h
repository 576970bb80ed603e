#pragma once

#include <functional>

#include "connection/connection_events.h"
#include "connection/write_answer.h"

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

// Actions sent in the background (connection/background_requests.h): each returns at once;
// `done` runs at the input level with the outcome. The texts are copied.
using WriteDone = std::function<void(const WriteOutcome& outcome)>;

// What the answer to an action on a tweet or its author means for the views: whether the wish
// holds now (carried out, or refused because it held already: liked before, nothing to take
// back...), and the tweet's counts as the answer gives them (-1 where it gives none).
struct WriteAnswer {
    bool holds = false;
    TweetCounts counts;
};
using AnsweredDone = std::function<void(const WriteOutcome& outcome, const WriteAnswer& answer)>;

// Retweets the tweet with this "id_str", or takes the account's retweet of it back (the
// tweet's id or the retweet's).
void startRetweet(const char* tweetId, AnsweredDone done);
void startUnretweet(const char* tweetId, AnsweredDone done);
// Likes the tweet, or takes the like back (a retweet's id stands for the tweet retweeted).
void startLike(const char* tweetId, AnsweredDone done);
void startUnlike(const char* tweetId, AnsweredDone done);
// Deletes one of the account's tweets or retweets.
void startDestroy(const char* tweetId, AnsweredDone done);
void startFollow(const char* screenName, AnsweredDone done);
void startUnfollow(const char* screenName, AnsweredDone done);
// Posts a tweet; the text is in the system character set.
void startUpdateStatus(const char* text, WriteDone done);
// Posts a reply to the tweet with this "id_str": the service puts the names it answers in
// front of the text.
void startReply(const char* text, const char* inReplyToId, WriteDone done);
