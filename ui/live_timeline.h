#pragma once

#include <functional>
#include <string>

#include "connection/connection_events.h"
#include "connection/refresh_requests.h"

// The live timeline. While the program runs, Home and the mentions are asked in the background,
// every few minutes, what is new; the toolbar's Home and Mentions labels and the window title
// count what has come and is not shown yet; new mentions raise a desktop notification; the
// rate limits that every answer tells are respected. The page shown is kept for the next start.
// Nothing of it touches the page shown, its scroll position, the paging list or the composer.
// Everything here runs on the input thread; its state lives in ui/live_state.h.

struct LiveSettings {
    int refreshSeconds = 120;  // 0: no refresh
    bool notify = true;        // desktop notifications for new mentions
    int homeButton = -1;       // the toolbar buttons whose labels carry the counts
    int mentionsButton = -1;
    std::function<void()> countsChanged;  // the window title follows the counts
};

// Starts it for the program's main window (the shell's parts); the first refresh follows
// `refreshSeconds` later.
void startLiveTimeline(LiveSettings settings);
// Shutdown: the refresh is called off, the kept page being written is finished, and the
// notification connection ends.
void stopLiveTimeline();

// The connection's events (see connection/connection_events.h).
void livePageStored(const StoredPage& page);
void liveRateLimit(const RateLimit& limit);

// Keeps the page just shown in the content group for the account's next start.
void keepShownPage();
// Shows the page that the current account showed last, when one is kept and sound; `then`
// runs once its views are in place with the notice for the status line while Home loads
// ("Shown from 09:41, loading..."), or at once with "" when none is shown.
void showKeptPage(std::function<void(const std::string& notice)> then);

// The window title's beginning: "(4) " while tweets wait, else "".
std::string liveTitlePrefix();

// A refresh on its way, a notification not answered yet, or a kept page being written.
bool liveWorkInFlight();

// Used by the benchmark: the refresh now, as its timer starts it; and a refresh's result taken
// in as if the refresh had brought it (counts, notification, next refresh).
void refreshNow();
void takeRefreshResult(const RefreshResult& result);
