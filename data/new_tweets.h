#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What an answer for "what is new" holds: for each entry its id, who wrote it and its text.

struct NewTweet {
    std::uint64_t id = 0;
    std::string authorScreenName;  // of the entry itself: the retweeter for a retweet
    std::string text;              // "full_text" (else "text") as received, references and all
};

struct NewTweets {
    bool parsed = false;        // the answer was a list of tweets
    std::uint32_t entries = 0;  // entries of the list, readable or not
    std::vector<NewTweet> tweets;
};

// Reads a timeline answer. Entries without a usable "id_str" (digits that fit 64 bits, not 0)
// are left out; `parsed` is false for an answer that is not a JSON array.
NewTweets readNewTweets(std::string_view answer);

// A tweet id as a number, 0 for text that is not one ("" included).
std::uint64_t tweetIdNumber(std::string_view idText);
