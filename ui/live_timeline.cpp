/*
 * Drives the live timeline on the input thread. A timer runs runRefresh, which asks Home and the
 * mentions for tweets newer than newestSeen unless a rate-limit window holds them back.
 * takeRefreshResult counts what came, notifies of new mentions, tracks the run of failures and
 * schedules the next run through scheduleRefresh. The connection's events (stored pages, rate
 * limits) update the same per-account counts in liveState(). Most entries call followAccount
 * first, so the counts belong to the account now shown, and keepShownPage and showKeptPage save
 * and restore the shown page with its newest ids.
 */
#include "ui/live_timeline.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#include "connection/account_functions.h"
#include "connection/input_level.h"
#include "connection/kept_documents.h"
#include "diag/debug_log.h"
#include "platform/desktop_notifications.h"
#include "platform/temp_paths.h"
#include "platform/time_zone.h"
#include "text/html_entities.h"
#include "toolkit/button_bar.h"
#include "toolkit/text.h"
#include "toolkit/timers.h"
#include "toolkit/window.h"
#include "ui/live_counts.h"
#include "ui/live_limits.h"
#include "ui/live_state.h"
#include "ui/shell.h"
#include "ui/timeline_selection.h"
#include "ui/timeline_view.h"

namespace {

constexpr const char* kLogName = "LiveTimeline";
// After this many failed refreshes in a row the status line says so.
constexpr int kFailuresShown = 3;
// Mentions listed in a notification of several.
constexpr std::size_t kMentionsListed = 3;
constexpr std::size_t kAccountNameSize = 256;

// Reads the account name afresh on each call; followAccount compares it with LiveState::account.
std::string currentAccountName() {
    char name[kAccountNameSize];
    copyUserName(name, sizeof name);
    return name;
}

std::int64_t timerClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(tk::timerClockNow()).count();
}

// The machine's time as the live timeline reckons it: a test that moves the timer clock moves
// it too; otherwise the machine's clock.
std::time_t liveNow() {
    const LiveState& s = liveState();
    const std::time_t machine = std::time(nullptr);
    // Before startLiveTimeline has recorded startedAt there is no pair of clocks to go by, so the
    // machine's clock is used.
    if (s.startedAt == 0) {
        return machine;
    }
    // Adds the whole seconds elapsed on the timer clock to the start time; e.g. startedAt 1000
    // with 90500 ms elapsed gives 1090. The later of the two times wins, so moving the timer clock
    // can only push time forward.
    const std::time_t onTimers =
        s.startedAt + static_cast<std::time_t>((timerClockMs() - s.startedAtTimerMs) / 1000);
    return std::max(machine, onTimers);
}

// 0 stands for nothing seen yet and becomes an empty text rather than "0".
std::string idText(std::uint64_t id) {
    return id == 0 ? std::string() : std::to_string(id);
}

std::string keptPageFile(const std::string& account) {
    // cacheDir is prepended as a plain string with no separator added, and the result is converted
    // by platform::systemPath.
    return platform::systemPath(shellSettings().cacheDir + keptPageFileName(account));
}

// Decodes the entities in place in a copy, then cuts the length at the first NUL the decoding
// leaves, so the string's size matches the decoded text.
std::string decoded(const std::string& text) {
    std::string copy = text;
    decodeHtmlEntities(copy.data());
    copy.resize(std::strlen(copy.c_str()));
    return copy;
}

// operator[] creates an empty AccountLive for a name not seen before, so any non-empty name yields
// an entry; nullptr only for an empty name.
AccountLive* currentAccount() {
    LiveState& s = liveState();
    if (s.account.empty()) {
        return nullptr;
    }
    return &s.accounts[s.account];
}

void showLabels() {
    LiveState& s = liveState();
    tk::ButtonBar* toolbar = shell().parts.toolbar;
    // Nothing is done without a toolbar, or before start has set homeButton; without an account an
    // empty TimelineCount is passed.
    if (toolbar == nullptr || s.homeButton < 0) {
        return;
    }
    const AccountLive* account = currentAccount();
    const TimelineCount none;
    toolbar->setButtonLabel(s.homeButton,
                            labelWithCount(s.homeLabel, account ? account->home : none));
    toolbar->setButtonLabel(s.mentionsButton,
                            labelWithCount(s.mentionsLabel, account ? account->mentions : none));
}

void countsChanged() {
    showLabels();
    if (const auto& changed = liveState().countsChanged) {
        changed();
    }
}

// Counts are the current account's: another account starts with none waiting.
void followAccount() {
    LiveState& s = liveState();
    const std::string current = currentAccountName();
    if (current == s.account) {
        return;
    }
    s.account = current;
    // The waiting tweets of every account are cleared, not only the new one's, while newestSeen
    // and newestShown stay, so each account's next refresh counts from where it stood.
    for (auto& [name, account] : s.accounts) {
        account.home.waiting.clear();
        account.home.overflow = false;
        account.mentions.waiting.clear();
        account.mentions.overflow = false;
    }
    // The new account starts its run of failures from zero, so the earlier account's failures do
    // not bring up the notice.
    s.failuresInARow = 0;
    showLabels();
}

// The live timeline's own text on the status line, remembered so that it can clear it.
void showNotice(const std::string& notice) {
    liveState().shownNotice = notice;
    reportStatus(notice);
}

void clearNotice() {
    LiveState& s = liveState();
    if (s.shownNotice.empty()) {
        return;
    }
    const tk::Text* statusLine = shell().parts.statusLine;
    // The status line is cleared only if it still shows this notice, so a message written since
    // then by other code stays.
    if (statusLine != nullptr && statusLine->contents() == s.shownNotice) {
        reportStatus("");
    }
    s.shownNotice.clear();
    // The lamp goes back to ok only if the refresh turned it to error, not if other code did.
    if (s.lampSetByRefresh) {
        s.lampSetByRefresh = false;
        setLamp(LampState::Ok);
    }
}

// Declared ahead because scheduleRefresh hands it to the timer and it calls scheduleRefresh in
// turn.
void runRefresh();

// The next refresh: after the setting's seconds, or as soon as a window that holds it back
// ends. Returns when it will run.
std::time_t scheduleRefresh() {
    LiveState& s = liveState();
    // Any pending timer is stopped first, so this file keeps only one refresh timer pending at a
    // time.
    tk::stopTimer(s.refreshTimer);
    s.refreshTimer = 0;
    const std::time_t now = liveNow();
    if (s.refreshSeconds <= 0) {
        return 0;
    }
    std::time_t delay = s.refreshSeconds;
    if (const AccountLive* account = currentAccount()) {
        for (const std::string_view endpoint : {kHomePath, kMentionsPath}) {
            const std::time_t until = refreshPausedUntil(*account, endpoint, now);
            // A window that pauses an endpoint shortens the wait to one second past its end; e.g.
            // a 120 s setting with a window ending 30 s from now gives 31 s.
            if (until != 0) {
                delay = std::min(delay, until - now + 1);
            }
        }
    }
    // At least one second, which guards against a zero or negative delay.
    delay = std::max<std::time_t>(delay, 1);
    s.refreshTimer = tk::startTimer(std::chrono::seconds(delay), runRefresh);
    return now + delay;
}

void notifyMentions(const std::vector<const NewTweet*>& mentions) {
    LiveState& s = liveState();
    // Nothing is shown without a notifier (notifications off) or without new mentions.
    if (!s.notifier || mentions.empty()) {
        return;
    }
    std::string summary;
    std::string body;
    if (mentions.size() == 1) {
        summary = "@" + mentions.front()->authorScreenName + " mentioned you";
        body = decoded(mentions.front()->text);
    } else {
        // The summary counts every mention, but only the first kMentionsListed are listed; e.g. 5
        // mentions give "5 new mentions" and three lines.
        summary = std::to_string(mentions.size()) + " new mentions";
        for (std::size_t i = 0; i < mentions.size() && i < kMentionsListed; ++i) {
            if (!body.empty()) {
                body += "\n";
            }
            body += "@" + mentions[i]->authorScreenName + ": " + decoded(mentions[i]->text);
        }
    }
    debugLog(kLogName, "Notifying", summary, 2);
    // Picking the notification brings the window up and loads the first page of the mentions
    // timeline.
    s.notifier->notify(summary, body, [] {
        debugLog(kLogName, "Notification picked", "", 2);
        if (tk::Window* window = shell().parts.window) {
            window->raise();
        }
        setTimelineKind(kTimelineMentions);
        loadTimeLine(kFirstPage);
    });
}

// Whether one timeline's answer failed for a reason other than a spent window.
bool failed(const TimelineNews& news) {
    return news.asked && !news.answered && !news.windowSpent;
}

void runRefresh() {
    LiveState& s = liveState();
    s.refreshTimer = 0;
    followAccount();
    AccountLive* account = currentAccount();
    // With no account name there is nothing to ask yet, so the timer is simply set again.
    if (account == nullptr) {
        scheduleRefresh();
        return;
    }
    const std::time_t now = liveNow();
    RefreshAsk ask;
    // The last requests of a window are the user's.
    ask.home = refreshPausedUntil(*account, kHomePath, now) == 0;
    ask.homeSince = idText(account->home.newestSeen);
    ask.mentions = refreshPausedUntil(*account, kMentionsPath, now) == 0;
    ask.mentionsSince = idText(account->mentions.newestSeen);
    // With both endpoints held back, scheduleRefresh waits at most until one second after the
    // earlier window's end.
    if (!ask.home && !ask.mentions) {
        debugLog(kLogName, "Waiting for the rate-limit windows", "", 2);
        scheduleRefresh();
        return;
    }
    // A refresh that did not start is retried on the usual schedule; one that did start schedules
    // the next run from takeRefreshResult.
    if (!startRefresh(ask, takeRefreshResult)) {
        scheduleRefresh();
    }
}

}  // namespace

void refreshNow() {
    runRefresh();
}

void takeRefreshResult(const RefreshResult& result) {
    LiveState& s = liveState();
    debugLog(kLogName, "What is new came; bytes received",
             static_cast<std::int32_t>(result.bytesReceived), 2);
    followAccount();
    if (result.account != s.account || s.account.empty()) {
        // Asked for an account that is no longer shown.
        scheduleRefresh();
        return;
    }
    AccountLive& account = s.accounts[s.account];
    countNews(account.home, result.home, s.account);
    // Only the mentions' newly counted tweets are kept, for the notification.
    const std::vector<const NewTweet*> mentions =
        countNews(account.mentions, result.mentions, s.account);
    // What the first answer for the mentions finds was there before: not news.
    if (account.mentionsAnswered && s.notify) {
        notifyMentions(mentions);
    }
    // The flag is set after the check, so the first answered result never notifies, and a result
    // without a mentions answer leaves the flag as it was.
    if (result.mentions.answered) {
        account.mentionsAnswered = true;
    }
    countsChanged();

    // A spent window is not a failure; any other failed answer lengthens the run and one good
    // refresh ends it. E.g. the third failure in a row reaches kFailuresShown and shows the
    // notice.
    const bool refreshFailed = failed(result.home) || failed(result.mentions);
    s.failuresInARow = refreshFailed ? s.failuresInARow + 1 : 0;
    // Scheduled before the notice so that the notice can name the time of the next run.
    const std::time_t next = scheduleRefresh();
    if (!refreshFailed) {
        clearNotice();
    } else if (s.failuresInARow >= kFailuresShown) {
        showNotice("Cannot reach twitter, retrying at " + platform::userClockText(next));
        s.lampSetByRefresh = true;
        setLamp(LampState::Error);
    }
}

void startLiveTimeline(LiveSettings settings) {
    LiveState& s = liveState();
    // A negative setting is treated as 0, no refresh.
    s.refreshSeconds = std::max(settings.refreshSeconds, 0);
    s.notify = settings.notify;
    s.homeButton = settings.homeButton;
    s.mentionsButton = settings.mentionsButton;
    s.countsChanged = std::move(settings.countsChanged);
    // The labels as they are before any count is added; showLabels builds on them and
    // stopLiveTimeline puts them back.
    if (const tk::ButtonBar* toolbar = shell().parts.toolbar) {
        s.homeLabel = toolbar->buttonLabel(s.homeButton);
        s.mentionsLabel = toolbar->buttonLabel(s.mentionsButton);
    }
    // Both clocks are read together so that liveNow can add timer time to the machine's start
    // time.
    s.startedAt = std::time(nullptr);
    s.startedAtTimerMs = timerClockMs();
    if (s.notify) {
        s.notifier = std::make_unique<platform::DesktopNotifier>();
    }
    followAccount();
    scheduleRefresh();
}

void stopLiveTimeline() {
    LiveState& s = liveState();
    tk::stopTimer(s.refreshTimer);
    stopRefreshes();
    if (s.keeper) {
        s.keeper->finish();
    }
    // The toolbar's labels get their plain text back, without counts.
    if (tk::ButtonBar* toolbar = shell().parts.toolbar; toolbar != nullptr && s.homeButton >= 0) {
        toolbar->setButtonLabel(s.homeButton, s.homeLabel);
        toolbar->setButtonLabel(s.mentionsButton, s.mentionsLabel);
    }
    resetLiveState();
}

void livePageStored(const StoredPage& page) {
    LiveState& s = liveState();
    followAccount();
    // Pages of another account, or of an endpoint other than the two timelines, leave the counts
    // alone.
    if (page.account != s.account || s.account.empty()) {
        return;
    }
    AccountLive& account = s.accounts[s.account];
    TimelineCount* count = nullptr;
    if (page.endpoint == kHomePath) {
        count = &account.home;
    } else if (page.endpoint == kMentionsPath) {
        count = &account.mentions;
    } else {
        return;
    }
    countShown(*count, tweetIdNumber(page.newestId), tweetIdNumber(page.oldestId), page.fromNewest);
    countsChanged();
}

void liveRateLimit(const RateLimit& limit) {
    LiveState& s = liveState();
    // The limit is kept under the account it names, shown or not; std::map keeps this reference
    // valid while followAccount may add the current account.
    AccountLive& account = s.accounts[limit.account];
    noteRateLimit(account, limit, liveNow());
    followAccount();
    // Only a refused request of the shown account puts up the notice with its window's end.
    if (limit.refused && limit.account == s.account) {
        showNotice(loadAgainNotice(limit.endpoint, account.limits[limit.endpoint].endsAt));
    }
}

void keepShownPage() {
    LiveState& s = liveState();
    const std::string account = currentAccountName();
    KeptPage kept;
    if (account.empty() || !currentDocumentTexts(kept.pageText, kept.userText)) {
        return;
    }
    const std::string fileName = keptPageFile(account);
    if (fileName.empty()) {
        return;
    }
    kept.account = account;
    kept.shownAt = std::time(nullptr);
    const AccountLive& live = s.accounts[account];
    kept.homeNewestShown = idText(live.home.newestShown);
    kept.mentionsNewestShown = idText(live.mentions.newestShown);
    // Without an input-level poster the page is written here, synchronously, and no count is kept.
    if (!inputLevelPosterSet()) {
        writeKeptPage(fileName, kept);
        return;
    }
    // The keeper thread is made on first use and reused for later pages.
    if (!s.keeper) {
        s.keeper = std::make_unique<RequestThread>();
    }
    // One write after the other: the last page shown is the one kept. Its end is reported, so
    // that whoever waits for the program to be idle hears of it.
    ++s.keptPagesBeingWritten;
    // The lambda owns the file name and the page; the count goes down on the input thread, where
    // liveWorkInFlight reads it.
    s.keeper->run([fileName, kept = std::move(kept)] {
        writeKeptPage(fileName, kept);
        reportAtInputLevel([] { --liveState().keptPagesBeingWritten; });
    });
}

void showKeptPage(std::function<void(const std::string& notice)> then) {
    LiveState& s = liveState();
    followAccount();
    KeptPage kept;
    // Without an account or a kept page, `then` runs at once with an empty notice.
    if (s.account.empty() || !takeKeptPage(keptPageFile(s.account), s.account, kept)) {
        then(std::string());
        return;
    }
    AccountLive& account = s.accounts[s.account];
    // The kept ids can only raise newestShown and newestSeen, never lower them, so the next
    // refresh asks only for tweets newer than the kept page's.
    for (auto [count, id] :
         {std::pair{&account.home, tweetIdNumber(kept.homeNewestShown)},
          std::pair{&account.mentions, tweetIdNumber(kept.mentionsNewestShown)}}) {
        count->newestShown = std::max(count->newestShown, id);
        count->newestSeen = std::max(count->newestSeen, id);
    }
    debugLog(kLogName, "Showing the kept page", s.account, 2);
    std::string notice = "Shown from " +
                         platform::userClockText(static_cast<std::time_t>(kept.shownAt)) +
                         ", loading...";
    // `then` runs from showCurrentPage's callback, once the page is in place.
    showCurrentPage([then = std::move(then), notice = std::move(notice)] { then(notice); });
}

std::string liveTitlePrefix() {
    followAccount();
    const AccountLive* account = currentAccount();
    return account != nullptr ? titlePrefix(account->home, account->mentions) : std::string();
}

bool liveWorkInFlight() {
    const LiveState& s = liveState();
    // Busy while a refresh is under way, while a notifier reports busy, or while a kept page is
    // still queued or being written.
    return refreshInFlight() || (s.notifier && s.notifier->busy()) || s.keptPagesBeingWritten > 0;
}
