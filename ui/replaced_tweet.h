#pragma once

#include <cstdint>

// Tweet `index` of the current page as its view shows it: converted, links replaced by their
// display form and marked, mentions marked (see renderTweetText). The text lives in
// `displayStrings` until the pool is released; nullptr when the tweet has no text.
const char* getReplacedTweet(std::uint32_t index);
