#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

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
// The same load with `notice` on the status line until the page has come: the connection's
// own messages for it are held back meanwhile, and the last of them is shown if it fails
// ("": none, the plain load). `after` runs at its end with whether views were added (not when
// it is called off).
bool loadTimeLine(int direction, std::string_view notice,
                  std::function<void(bool loaded)> after = nullptr);
// Asked by the status line for every message: true when it is held back for such a load.
bool statusHeldByLoad(std::string_view message);
// The same load without lamp and status line handling.
bool loadNativeTimeLine(int direction);

// Calls off the load in flight: nothing changes that a failed fetch would not change, and the
// status line says "Cancelled". False when no load was in flight.
bool cancelTimelineLoad();
bool timelineLoadInFlight();

// Shows the page document as it stands (a page kept from an earlier run) in the content
// group, without fetching anything; the timeline kind stays. `shown` runs once every view is
// in place (a load started before then stops the building where it stands, and `shown` never
// runs).
void showCurrentPage(std::function<void()> shown);

// Removes and destroys every view of the content group (with their records and the
// selection), then releases the pool of display texts that the views referred to.
void clearTweets();

// The line above a conversation whose earlier tweets could not be fetched.
inline constexpr const char* kEarlierTweetsMissing = "Earlier tweets are not available";
