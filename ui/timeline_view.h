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
// into the content group, with status line, lamp and progress. True when at least one tweet
// view was added. Must not run inside a hook of a view it replaces: such hooks post it.
bool loadTimeLine(int direction);
// The same load without lamp and status line handling.
bool loadNativeTimeLine(int direction);

// Removes and destroys every view of the content group, then releases the pool of display
// texts that the views referred to.
void clearTweets();
