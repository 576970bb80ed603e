#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

// What the connection reports upward. The program fills the seam in once at start-up (app/)
// and empties it at shutdown; every member may be left empty. Each event is delivered at the
// input level (connection/input_level.h): requests running elsewhere hand theirs back through
// the event loop, and those of a load that was called off are dropped on the way. Texts and
// records are copies: they stay valid only for the call.

// A page stored as the connection's new page document.
struct StoredPage {
    std::string endpoint;  // the API path it came from, as "/1.1/statuses/home_timeline.json"
    std::string account;   // the account it was fetched for
    std::string newestId;  // "id_str" of its first and last tweet; empty without tweets
    std::string oldestId;
    std::uint32_t tweets = 0;
};

// One answer's rate-limit headers.
struct RateLimit {
    std::string endpoint;  // the API path, without its query
    std::string account;
    std::int64_t limit = -1;  // -1 where the answer did not say
    std::int64_t remaining = -1;
    std::time_t reset = 0;         // when the window ends, on the service's clock (0: not said)
    std::int32_t clockOffset = 0;  // the service's clock minus the machine's, in seconds
};

// The outcome of a write (a tweet, a retweet, a follow...).
struct WriteOutcome {
    std::string what;              // the write's name, as "retweet"
    bool done = false;             // the service carried it out
    unsigned status = 0;           // HTTP status; 0 when no answer came
    std::string serviceMessage;    // the service's own explanation of a refusal, or empty
    std::int32_t serviceCode = 0;  // the service's own number for a refusal, or 0
};

struct ConnectionEvents {
    std::function<void(std::uint32_t percent)> progress;
    std::function<void(std::string_view text)> status;  // a message for the status line
    std::function<void(const StoredPage& page)> pageStored;
    std::function<void(const RateLimit& limit)> rateLimit;
    std::function<void(const WriteOutcome& outcome)> writeDone;
};

void setConnectionEvents(ConnectionEvents events);
void clearConnectionEvents();

// Raise an event from any thread (see above for where it is delivered).
void reportProgress(std::uint32_t percent);
void reportStatus(std::string_view text);
void reportPageStored(StoredPage page);
void reportRateLimit(RateLimit limit);
void reportWriteDone(WriteOutcome outcome);
