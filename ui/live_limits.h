#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "connection/connection_events.h"
#include "ui/live_state.h"

// What the rate limits that answers tell mean for the refresh and for the user.

// The paths of the two timelines that the refresh asks.
inline constexpr std::string_view kHomePath = "/1.1/statuses/home_timeline.json";
inline constexpr std::string_view kMentionsPath = "/1.1/statuses/mentions_timeline.json";

// The requests of a window that the refresh leaves to the user.
inline constexpr std::int64_t kRequestsLeftToTheUser = 2;

// Takes an answer's limits in: its window's end moves to the machine's clock through the
// service's clock offset. An answer that does not say when its window ends is taken to end a
// standard window (fifteen minutes) after `now`.
void noteRateLimit(AccountLive& account, const RateLimit& limit, std::time_t now);

// When the refresh may ask the endpoint again: 0 when it may now, else the end of a window of
// which no more than the requests left to the user remain (machine's clock).
std::time_t refreshPausedUntil(const AccountLive& account, std::string_view endpoint,
                               std::time_t now);

// What the user calls an endpoint's timeline: "Home", "Mentions", ...
std::string timelineName(std::string_view endpoint);
// "Home can be loaded again at 14:32", the time on the user's clock.
std::string loadAgainNotice(std::string_view endpoint, std::time_t endsAt);
