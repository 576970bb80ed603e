#pragma once

#include <cstdint>

#include "connection/page_direction.h"

// The content of the timeline area: the load that replaces the content group's views with
// one page of the timeline chosen in ui/timeline_selection.h.

// Directions of a load are the connection's page directions (kFirstPage, kNextPage,
// kPreviousPage, kReloadPage), handed unchanged to its page fetch. The toolbar's Reload
// asks for the same page.
inline constexpr std::int32_t kSamePage = kReloadPage;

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
