#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "connection/refresh_requests.h"
#include "ui/live_state.h"

// Counting the tweets of one timeline that have come and are not shown yet.

// Counts the news of one refresh: tweets newer than the newest seen, not written (or
// retweeted) by `account`, each once. An answer asked without an id to start from (nothing of
// the timeline had been seen) counts nothing: it only tells where the timeline stands, an
// empty one that it holds nothing yet.
// Returns the tweets counted now, newest first; they point into `news`.
std::vector<const NewTweet*> countNews(TimelineCount& count, const TimelineNews& news,
                                       std::string_view account);

// A page of the timeline shown, whose first and last tweets are `newest` and `oldest`: seen
// and no longer waiting. One that begins at the timeline's newest tweet clears the count.
void countShown(TimelineCount& count, std::uint64_t newest, std::uint64_t oldest, bool fromNewest);

// The count as shown: "" for none, "3", or "200+" above one full answer (or when more may
// wait than were counted).
std::string countText(const TimelineCount& count);
// A toolbar label with its count: "_Home" and a count of 3 give "_Home (3)".
std::string labelWithCount(std::string_view label, const TimelineCount& count);
// The window title's beginning while tweets wait: "(4) ", each tweet counted once even when
// both timelines hold it; "" while none wait.
std::string titlePrefix(const TimelineCount& home, const TimelineCount& mentions);
