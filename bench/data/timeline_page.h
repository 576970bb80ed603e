#pragma once

#include <string>

// A home-timeline page as the service sends it with extended tweet mode: full tweet
// objects with their authors, entities, media and, for some, the retweeted tweet.
// The same count always gives the same text.
std::string makeHomeTimelinePage(int tweetCount);
