#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// NewTweet, and tweetIdNumber for the ids that the connection's events carry.
#include "data/new_tweets.h"

// Asking Home and the mentions what is new, in the background: on a thread of its own, with a
// client of its own that signs as the current account. Nothing of it touches the page
// document, the paging list, the status line or the gauge; its answers' rate limits are
// reported as events (connection/connection_events.h).
//
// Without an input loop to hand results to (no poster installed, see connection/input_level.h)
// a refresh runs at once on the calling thread and its `done` runs before the call returns.

// What one refresh asks: for each of the two timelines, whether to ask and since which tweet
// ("" for the newest tweet alone, when nothing of it has been seen yet).
struct RefreshAsk {
    bool home = false;
    std::string homeSince;
    bool mentions = false;
    std::string mentionsSince;
};

// The answer for one timeline.
struct TimelineNews {
    bool asked = false;
    std::string sinceId;       // what it asked since; "": the newest tweet alone
    bool answered = false;     // status 200 with a list of tweets
    unsigned status = 0;       // the HTTP status; 0 when no answer came
    bool windowSpent = false;  // refused because its rate-limit window is spent (429)
    bool full = false;         // the answer held as many entries as one answer can: more may wait
    std::vector<NewTweet> tweets;
};

struct RefreshResult {
    std::string account;  // the account the refresh asked for
    TimelineNews home;
    TimelineNews mentions;
    // What its requests cost, as HTTP carries them (see ApiClient::lastTransferSizes).
    std::uint64_t bytesSent = 0;
    std::uint64_t bytesReceived = 0;
};

// Starts a refresh for the current account; `done` runs at the input level with what came.
// False, and `done` never runs, when there is no current account with a token pair or a
// refresh is still in flight. Call on the input thread.
bool startRefresh(const RefreshAsk& ask, std::function<void(const RefreshResult&)> done);
bool refreshInFlight();

// Shutdown: calls the refresh in flight off (its `done` never runs) and ends the thread.
void stopRefreshes();
