#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "connection/write_answer.h"
#include "toolkit/button_bar.h"
#include "ui/view_state.h"

// The tweet views on the page as the answers to the account's actions change them: the records
// of ViewState::shownTweets, shown in their views' buttons and counts. Input thread only; the
// answers of a page that has gone must not reach these (see ViewState::pageGeneration).

// The buttons of a tweet view, by id; each shows the image of the same number in
// kTweetButtonImages.
namespace tweet_button {
inline constexpr int kFollow = 0;
inline constexpr int kUnfollow = 1;
inline constexpr int kRetweet = 2;
inline constexpr int kInfo = 3;
inline constexpr int kReply = 4;
inline constexpr int kLike = 5;
inline constexpr int kUnlike = 6;
inline constexpr int kUndoRetweet = 7;
inline constexpr int kDelete = 8;
}  // namespace tweet_button

// The image files of the buttons, by image number.
const std::vector<std::string>& tweetButtonImages();

// The buttons of a tweet view in display order, in the state the record says: Reply; Retweet
// or Undo retweet and Like or Unlike (drawn filled), each with its count; Follow or Unfollow
// (Follow greyed for the account itself); Info; Delete on the account's own tweets.
std::vector<tk::BarButton> tweetButtons(const ShownTweet& shown);

// Shows the record's state in its view's buttons.
void showTweetState(const ShownTweet& shown);

// The record of page entry `index`, or nullptr; valid until the records change.
ShownTweet* shownTweetAt(int index);

// After an answer that holds: every view of the tweet (named by the tweet's id or by a
// retweet's own) shows it liked or retweeted, or not, with the counts of the answer; where the
// answer gave none, a count moves by one with the state.
void setLiked(const std::string& tweetId, bool liked, const TweetCounts& counts);
void setRetweeted(const std::string& tweetId, bool retweeted, const TweetCounts& counts);
// Every view of the user's tweets shows Follow or Unfollow as the account now does.
void setFollowing(std::string_view screenName, bool following);

// Disposes of every view of the tweet (its own and the retweets of it) and forgets their
// records; the rest of the page stays in place, and a selection among them moves to the view
// that takes its place. Never inside a hook of those views: post it as a deferred action.
void removeTweetViews(const std::string& tweetId);
