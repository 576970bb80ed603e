#pragma once

#include <memory>

namespace tk {
class Group;
}

// A new tweet view for tweet `index` of the current page; nothing when the page has no such
// tweet. The texts it shows and hands to its hooks live in the display pool until the next
// clearTweets, so the view must be disposed of before then (adding it to the content group
// does that).
std::unique_ptr<tk::Group> createTweetView(int index);
// The same view added at the end of `content` (the content group), with its record in the
// view state (ViewState::shownTweets); false when the page has no such tweet.
bool addTweetView(tk::Group& content, int index);
