#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What the service's answer to a write says beyond success: whether a refusal means that what
// was asked holds already, and the counts of the tweet written about.

// The counts of the tweet the answer carries (for a retweet, of the tweet retweeted);
// -1 where it carries none.
struct TweetCounts {
    std::int32_t retweets = -1;
    std::int32_t likes = -1;
};
TweetCounts tweetCountsOf(const std::string& answer);

// Whether the service's refusal of the write `what` ("like", "retweet"...) with its code
// says that the wish holds already: liked or retweeted before, nothing left to take back,
// a tweet deleted before, a follow already asked for.
bool refusalMeansDone(std::string_view what, std::int32_t serviceCode);
