#pragma once

#include <cstdint>
#include <memory>

#include "connection/page_direction.h"

namespace tk {
class Group;
}

// The content of the timeline area: which timeline is shown, and the load that replaces the
// content group's views with one page of it.

// Which timeline the loads fetch.
inline constexpr int kTimelineNone = 0;
inline constexpr int kTimelineHome = 1;
inline constexpr int kTimelineUser = 2;
inline constexpr int kTimelineMentions = 3;
inline constexpr int kTimelineTweetSearch = 4;
inline constexpr int kTimelineUserSearch = 5;
// The conversation of the tweet whose "id_str" is the search phrase: one page.
inline constexpr int kTimelineConversation = 6;

// Directions of a load are the connection's page directions (kFirstPage, kNextPage,
// kPreviousPage, kReloadPage), handed unchanged to its page fetch. The toolbar's Reload
// asks for the same page.
inline constexpr std::int32_t kSamePage = kReloadPage;

void setTimelineKind(int kind);
int timelineKind();

// Stores a copy of the first `length` bytes of `text` (length -1: up to its zero byte) as the
// screen name or search text of the user and search timelines; nullptr clears it.
void setSearchPhrase(const char* text, int length);
// The stored phrase, or nullptr; valid until the next setSearchPhrase or releaseSearchPhrase.
const char* searchPhrase();
// Forgets the phrase; shutdown calls it.
void releaseSearchPhrase();

// Loads the page of the current kind in `direction` (a page direction of the connection layer)
// into the content group, with status line, lamp and progress. The page is fetched off the
// input thread and shown at the input level once it has come; a load still in flight is
// called off first. Returns, when the load ran at once (no input loop), whether at least one
// tweet view was added; otherwise true, and the views come later. The content is replaced at
// the input level only, never inside a hook. A conversation has one page: the next and
// previous page load nothing and say so.
bool loadTimeLine(int direction);
// The same load without lamp and status line handling.
bool loadNativeTimeLine(int direction);

// Calls off the load in flight: nothing changes that a failed fetch would not change, and the
// status line says "Cancelled". False when no load was in flight.
bool cancelTimelineLoad();
bool timelineLoadInFlight();

// Removes and destroys every view of the content group (with their records and the
// selection), then releases the pool of display texts that the views referred to.
void clearTweets();

// The line above a conversation whose earlier tweets could not be fetched.
inline constexpr const char* kEarlierTweetsMissing = "Earlier tweets are not available";

// A new tweet view for tweet `index` of the current page; nothing when the page has no such
// tweet. The texts it shows and hands to its hooks live in the display pool until the next
// clearTweets, so the view must be disposed of before then (adding it to the content group
// does that).
std::unique_ptr<tk::Group> createTweetView(int index);
// The same view added at the end of `content` (the content group), with its record in the
// view state (ViewState::shownTweets); false when the page has no such tweet.
bool addTweetView(tk::Group& content, int index);
