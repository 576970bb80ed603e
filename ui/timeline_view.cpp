// The load of a page into the content group, and the clearing of the old page.
#include "ui/timeline_view.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "connection/background_requests.h"
#include "connection/connection_events.h"
#include "connection/input_level.h"
#include "connection/page_functions.h"
#include "connection/picture_requests.h"
#include "connection/timeline_functions.h"
#include "diag/debug_log.h"
#include "diag/progress.h"
#include "text/display_strings.h"
#include "text/text_util.h"
#include "toolkit/group.h"
#include "toolkit/scroll_area.h"
#include "toolkit/text.h"
#include "toolkit/timers.h"
#include "toolkit/window.h"
#include "ui/live_timeline.h"
#include "ui/picture_view.h"
#include "ui/shell.h"
#include "ui/timeline_selection.h"
#include "ui/tweet_view.h"
#include "ui/user_view.h"
#include "ui/view_state.h"

namespace {

// Fetches the page of the kind into the page document; false when nothing new was stored
// (the old page stays). Runs on the connection's thread: it reads nothing of the views.
bool fetchPage(int kind, const std::string& searchText, std::uint32_t pageSize, int direction) {
    const char* phrase = searchText.c_str();
    switch (kind) {
        case kTimelineHome:
            return getHomeTimeLine(pageSize, direction);
        case kTimelineUser:
            return getUserTimeLine(phrase, pageSize, direction);
        case kTimelineMentions:
            return getMentionsTimeLine(pageSize, direction);
        case kTimelineTweetSearch:
            return getSearchTimeLine(phrase, pageSize, direction);
        case kTimelineUserSearch:
            return getUserSearchTimeLine(phrase, pageSize, direction);
        case kTimelineConversation:
            return getConversation(phrase);
        default:
            return false;
    }
}

// An integer that tells one list of children from another in the log.
std::int32_t identifying(const void* object) {
    return static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(object));
}

// Removes and disposes of every member of `group`, first to last.
void clearObject(tk::Group& group) {
    debugLog("clearObject", "Entering next level", "", 1);
    constexpr const char* kLogName = "clearObject()";
    const std::vector<tk::Widget*> children = group.children();
    debugLog(kLogName, "Child list retrieved", identifying(&group), 2);
    debugLog(kLogName, "Head of list", identifying(&group), 2);
    for (tk::Widget* child : children) {
        debugLog(kLogName, "Removing", "", 2);
        group.dispose(*child);
    }
}

// A control with the focus that goes would hand it on to the next in the chain, perhaps
// the composer, where the next key of a reader would type: it goes to the window instead.
void leaveFocusOutOf(const tk::Group& content) {
    tk::Window* window = shell().parts.window;
    if (window == nullptr) {
        return;
    }
    for (const tk::Widget* focused = window->activeObject(); focused != nullptr;
         focused = focused->parentGroup()) {
        if (focused == &content) {
            window->setActiveObject(nullptr);
            return;
        }
    }
}

// Ends the content group's change mode however the load leaves.
class ChangeMode {
public:
    explicit ChangeMode(tk::Group& group) : m_group(group) { m_group.beginChange(); }
    ~ChangeMode() { m_group.endChange(); }
    ChangeMode(const ChangeMode&) = delete;
    ChangeMode& operator=(const ChangeMode&) = delete;

private:
    tk::Group& m_group;
};

// While the input loop runs, the views of a page are built a slice at a time, so that input
// is taken between slices; without one (no poster installed) in one go.
constexpr auto kSliceTime = std::chrono::milliseconds(8);

// The building of one page's views, slice by slice.
struct PageBuild {
    int pageSize = 0;
    int next = 0;
    int added = 0;
    std::uint64_t generation = 0;  // the page it builds; a later page ends it
    std::function<void(bool added)> finished;
};

// The page's text is in place, whole or as far as it was built: the pictures that waited for
// it are placed.
void endPageBuilding() {
    viewState().pageBuilding = 0;
    placePicturesAfterText();
}

void buildSlice(const std::shared_ptr<PageBuild>& build) {
    constexpr const char* kLogName = "loadNativeTimeLine";
    tk::Group* content = shell().parts.content;
    const ViewState& state = viewState();
    if (build->generation != state.pageGeneration || build->generation != state.pageBuilding ||
        content == nullptr) {
        return;  // another page took the content group, or a load stopped this one
    }
    const bool sliced = inputLevelPosterSet();
    const auto size = static_cast<std::uint32_t>(build->pageSize > 0 ? build->pageSize : 0);
    const auto deadline = std::chrono::steady_clock::now() + kSliceTime;
    {
        const ChangeMode changing(*content);
        while (build->next < build->pageSize) {
            const int i = build->next;
            setProgress(static_cast<std::uint32_t>(i), size);
            debugLog(kLogName, "Adding tweet", i, 2);
            if (!addTweetView(*content, i)) {
                build->next = build->pageSize;
                break;
            }
            debugLog(kLogName, "Tweet added", i, 2);
            ++build->added;
            ++build->next;
            if (sliced && std::chrono::steady_clock::now() >= deadline) {
                break;
            }
        }
    }
    if (build->next < build->pageSize) {
        // The next slice after the input that waits now.
        tk::startTimer(tk::TimerDuration(0), [build] { buildSlice(build); });
        return;
    }
    endPageBuilding();
    setProgress(size, size);
    setProgress(3, 6);
    debugLog(kLogName, "Finished adding tweets", "", 2);
    if (build->added == 0) {
        debugLog(kLogName, "Nothing received", "", 0);
    }
    build->finished(build->added > 0);
}

// Puts the stored page into the content group: clears it, adds the user view, then the tweet
// views; `finished` runs with whether tweet views were added once the last is in place.
void showStoredPage(std::function<void(bool added)> finished) {
    constexpr const char* kLogName = "loadNativeTimeLine";
    tk::Group* content = shell().parts.content;
    if (content == nullptr) {
        debugLog(kLogName, "No content group to show the page in", "", 1);
        finished(false);
        return;
    }
    auto build = std::make_shared<PageBuild>();
    build->pageSize = shellSettings().tweetsPerPage;
    build->finished = std::move(finished);
    {
        const ChangeMode changing(*content);
        clearTweets();
        if (std::unique_ptr<tk::Group> userView = createUserView()) {
            debugLog(kLogName, "Adding user data", "", 2);
            content->add(std::move(userView));
        }
        if (conversationCutShort()) {
            tk::Text& missing = content->addNew<tk::Text>(kEarlierTweetsMissing);
            missing.setPlain(true);
        }
    }
    // A new page opens at its top, wherever the page before was scrolled to.
    if (tk::ScrollArea* area = shell().parts.timelineArea) {
        area->scrollToTop();
    }
    debugLog(kLogName, "Adding tweets", build->pageSize, 2);
    build->generation = viewState().pageGeneration;
    viewState().pageBuilding = build->generation;
    buildSlice(build);
}

// How a load ended: whether tweet views were added, and, when not, whether the service
// refused the page because its rate-limit window was spent.
struct LoadEnd {
    bool added = false;
    bool windowSpent = false;
};

// Starts the load of the current kind's page in `direction`; `finished` runs at the input
// level with how it ended, unless the load is called off. A page shown is kept for the next
// start. Returns whether views were added when the load ran at once (no input loop), else
// true.
bool startLoad(int direction, std::function<void(const LoadEnd& end)> finished) {
    ViewState& state = viewState();
    ++state.loadsStarted;
    if (state.pageBuilding != 0) {
        // The views still to build would read the page document, which the load replaces on
        // the connection's thread: the page stays as far as it is built.
        debugLog("loadNativeTimeLine", "Page building stopped for the next load", "", 1);
        endPageBuilding();
    }
    const int kind = timelineKind();
    if (kind < kTimelineHome || kind > kTimelineConversation) {
        debugLog("loadNativeTimeLine", "Please select a timeline first", "", 0);
        finished(LoadEnd{});
        return false;
    }
    const std::string phrase = textOrEmpty(searchPhrase());
    const int pageSize = shellSettings().tweetsPerPage;
    const auto size = static_cast<std::uint32_t>(pageSize > 0 ? pageSize : 0);
    // Written by `done` only when the load runs at once; a later `done` finds it unused.
    auto result = std::make_shared<bool>(true);
    // Written on the connection's thread before `done` is handed over.
    auto refused = std::make_shared<bool>(false);
    startPageLoad(
        [kind, phrase, size, direction, refused] {
            // A load called off before it ended may have left its gauge levels open.
            resetProgress();
            const bool stored = fetchPage(kind, phrase, size, direction);
            *refused = lastPageRefusedForRateLimit();
            return stored;
        },
        [finished = std::move(finished), result, refused](bool stored) mutable {
            if (!stored) {
                *result = false;
                finished(LoadEnd{false, *refused});
                return;
            }
            showStoredPage([finished = std::move(finished), result](bool added) {
                *result = added;
                if (added) {
                    keepShownPage();
                }
                finished(LoadEnd{added, false});
            });
        });
    return *result;
}

// A conversation is one page: nothing comes before or after it.
bool pagesOfOneOnly(int direction) {
    if (timelineKind() != kTimelineConversation ||
        (direction != kNextPage && direction != kPreviousPage)) {
        return false;
    }
    debugLog("loadTimeLine", "A conversation has no other pages", "", 0);
    return true;
}

// loadTimeLine with `after` run at its end (not when it is called off).
bool loadWithStatus(int direction, std::function<void(bool loaded)> after) {
    const char* phrase = searchPhrase();
    debugLog("loadTimeLine", "searchFor", textOrEmpty(phrase), 2);
    if (pagesOfOneOnly(direction)) {
        return false;
    }
    setLamp(LampState::Receiving);
    return startLoad(direction, [after = std::move(after)](const LoadEnd& end) {
        if (end.added) {
            debugLog("Main", "", "", 0);
            setLamp(LampState::Ok);
            setProgress(6, 6);
        } else {
            // A spent window is no failure: the status line says when loading works again.
            setLamp(end.windowSpent ? LampState::Ok : LampState::Error);
        }
        if (after) {
            after(end.added);
        }
    });
}

}  // namespace

bool loadTimeLine(int direction) {
    return loadWithStatus(direction, nullptr);
}

bool loadTimeLine(int direction, std::string_view notice, std::function<void(bool loaded)> after) {
    if (notice.empty()) {
        return loadWithStatus(direction, std::move(after));
    }
    debugLog("Main", notice, "", 0);
    ViewState& state = viewState();
    const std::uint64_t load = state.loadsStarted + 1;
    state.noticeLoad = load;
    state.heldMessage.clear();
    return loadWithStatus(direction, [load, after = std::move(after)](bool loaded) {
        ViewState& ended = viewState();
        if (ended.noticeLoad == load) {
            ended.noticeLoad = 0;
            const std::string held = std::move(ended.heldMessage);
            ended.heldMessage.clear();
            if (!loaded && !held.empty()) {
                reportStatus(held);
            }
        }
        if (after) {
            after(loaded);
        }
    });
}

bool statusHeldByLoad(std::string_view message) {
    ViewState& state = viewState();
    if (state.noticeLoad == 0 || state.noticeLoad != state.loadsStarted || !pageLoadInFlight()) {
        return false;
    }
    state.heldMessage = message;
    return true;
}

bool loadNativeTimeLine(int direction) {
    if (pagesOfOneOnly(direction)) {
        return false;
    }
    return startLoad(direction, [](const LoadEnd&) {});
}

void showCurrentPage(std::function<void()> shown) {
    showStoredPage([shown = std::move(shown)](bool) {
        if (shown) {
            shown();
        }
    });
}

bool cancelTimelineLoad() {
    if (!cancelPageLoad()) {
        return false;
    }
    debugLog("loadTimeLine", "Cancelled", "", 0);
    setLamp(LampState::Ok);
    showProgress(0);
    return true;
}

bool timelineLoadInFlight() {
    const ViewState& state = viewState();
    return pageLoadInFlight() ||
           (state.pageBuilding != 0 && state.pageBuilding == state.pageGeneration);
}

void clearTweets() {
    debugLog("clearTweets()", "Clearing content", "", 1);
    ViewState& state = viewState();
    state.shownTweets.clear();
    state.selectedTweet = -1;
    if (tk::Group* content = shell().parts.content) {
        leaveFocusOutOf(*content);
        clearObject(*content);
    }
    // The pictures still on their way, or still to place, were for the views just destroyed.
    cancelPictureRequests();
    viewState().picturesAfterText.clear();
    ++viewState().pageGeneration;
    // Only now: the views just destroyed referred to these texts.
    releaseDisplayStrings();
}
