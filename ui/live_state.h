#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "connection/request_thread.h"

namespace platform {
class DesktopNotifier;
}

// What the live timeline knows, in one place: per account the newest tweets seen and shown,
// the tweets counted and not shown yet, and the rate limits its answers told; the refresh's
// timer and its run of failures; the desktop notifier. The input thread owns it; the
// functions of ui/live_timeline.h read and write it.

// A count above this shows as "200+": one full answer.
inline constexpr std::size_t kMostCounted = 200;

// Below every tweet's id: where a timeline stands that was seen holding nothing, so that the
// first tweet it gets is news.
inline constexpr std::uint64_t kBeforeEveryTweet = 1;

// One timeline (Home or the mentions) of one account.
struct TimelineCount {
    std::uint64_t newestSeen = 0;     // shown or counted: the next refresh asks for what is newer
    std::uint64_t newestShown = 0;    // of the pages shown, from the newest on
    std::set<std::uint64_t> waiting;  // counted and not shown yet; at most kMostCounted + 1
    bool overflow = false;            // more may wait than were counted
};

// The last rate limit an answer told for one endpoint.
struct WindowLimit {
    std::int64_t limit = -1;
    std::int64_t remaining = -1;
    std::time_t endsAt = 0;  // the window's end on the machine's clock
};

struct AccountLive {
    TimelineCount home;
    TimelineCount mentions;
    std::map<std::string, WindowLimit> limits;  // by the endpoint's path
    bool mentionsAnswered = false;              // a refresh of this run has had the mentions
};

struct LiveState {
    LiveState();
    ~LiveState();  // where the notifier is a whole type
    LiveState(const LiveState&) = delete;
    LiveState& operator=(const LiveState&) = delete;
    LiveState& operator=(LiveState&&);

    int refreshSeconds = 0;  // 0: no refresh
    bool notify = false;
    int homeButton = -1;  // the toolbar's buttons that show the counts, and their own labels
    int mentionsButton = -1;
    std::string homeLabel;
    std::string mentionsLabel;
    std::function<void()> countsChanged;  // the window title follows the counts
    std::function<void()> showMentions;   // a notification's default action

    std::string account;  // the account whose counts are shown
    std::map<std::string, AccountLive> accounts;
    std::uint64_t refreshTimer = 0;  // 0: none pending
    int failuresInARow = 0;
    std::string shownNotice;        // the live timeline's text on the status line, to clear
    bool lampSetByRefresh = false;  // the refresh's failures turned the lamp to error
    // The machine's clock and the timer clock at start: a test that moves the timer clock
    // moves the live timeline's time with it.
    std::time_t startedAt = 0;
    std::int64_t startedAtTimerMs = 0;
    std::unique_ptr<platform::DesktopNotifier> notifier;
    // Kept pages are written here, off the input thread.
    std::unique_ptr<RequestThread> keeper;
    int keptPagesBeingWritten = 0;  // given to the keeper, not yet reported written
};

// Valid for the whole process.
LiveState& liveState();
// Back to the state at start (shutdown and tests): the notifier and the keeper end.
void resetLiveState();
