#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The bold name line of a tweet view: who wrote the tweet, or who retweeted whose tweet.

// `text` as it fits `limit` bytes: unchanged when it has at most `limit` bytes; otherwise its
// first `limit` - 4 bytes and "...". In a UTF-8 system character set the cut moves back to
// the start of a character, so that no character is shown half.
std::string cutToLength(std::string_view text, std::size_t limit);

// A name from the service (UTF-8, references escaped) in the system character set; as
// received when it cannot be converted, the empty text when there is none.
std::string convertedName(const char* utf8);

// "Ann retweeted Bob": the retweeter's name cut to 13, the retweeted author's cut to 16.
std::string retweetNameLine(const char* retweeterUtf8, const char* retweetedAuthorUtf8);
// The author's name cut to 30.
std::string authorNameLine(const char* authorUtf8);
