// The load of a page into the content group, and the clearing of the old page.
#include "ui/timeline_view.h"

#include <cstdint>
#include <memory>

#include "connection/timeline_functions.h"
#include "diag/debug_log.h"
#include "diag/progress.h"
#include "text/display_strings.h"
#include "text/text_util.h"
#include "toolkit/group.h"
#include "toolkit/scroll_area.h"
#include "ui/shell.h"
#include "ui/user_view.h"

namespace {

// Fetches the page of the current kind into the page document; false when nothing new was
// stored (the old page stays).
bool fetchPage(std::uint32_t pageSize, int direction) {
    const char* phrase = textOrEmpty(searchPhrase());
    switch (timelineKind()) {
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
        default:
            debugLog("loadNativeTimeLine", "Please select a timeline first", "", 0);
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

// Clears the content and fills it with the user view and the tweet views of the page;
// returns the number of tweet views added.
int replaceContent(tk::Group& content, int pageSize) {
    constexpr const char* kLogName = "loadNativeTimeLine";
    const ChangeMode changing(content);
    clearTweets();
    if (std::unique_ptr<tk::Group> userView = createUserView()) {
        debugLog(kLogName, "Adding user data", "", 2);
        content.add(std::move(userView));
    }
    debugLog(kLogName, "Adding tweets", pageSize, 2);
    const auto size = static_cast<std::uint32_t>(pageSize > 0 ? pageSize : 0);
    int added = 0;
    for (int i = 0; i < pageSize; ++i) {
        setProgress(static_cast<std::uint32_t>(i), size);
        std::unique_ptr<tk::Group> view = createTweetView(i);
        if (view == nullptr) {
            break;
        }
        debugLog(kLogName, "Adding tweet", i, 2);
        content.add(std::move(view));
        debugLog(kLogName, "Tweet added", i, 2);
        ++added;
    }
    setProgress(size, size);
    return added;
}

}  // namespace

bool loadTimeLine(int direction) {
    const char* phrase = searchPhrase();
    debugLog("loadTimeLine", "searchFor", textOrEmpty(phrase), 2);
    setLamp(LampState::Receiving);
    const bool loaded = loadNativeTimeLine(direction);
    if (loaded) {
        debugLog("Main", "", "", 0);
        setLamp(LampState::Ok);
        setProgress(6, 6);
    } else {
        setLamp(LampState::Error);
    }
    return loaded;
}

bool loadNativeTimeLine(int direction) {
    constexpr const char* kLogName = "loadNativeTimeLine";
    const int pageSize = shellSettings().tweetsPerPage;
    const auto size = static_cast<std::uint32_t>(pageSize > 0 ? pageSize : 0);
    if (!fetchPage(size, direction)) {
        return false;
    }
    tk::Group* content = shell().contentGroup;
    if (content == nullptr) {
        debugLog(kLogName, "No content group to show the page in", "", 1);
        return false;
    }
    const int added = replaceContent(*content, pageSize);
    // A new page opens at its top, wherever the page before was scrolled to.
    if (tk::ScrollArea* area = shell().timelineArea) {
        area->scrollToTop();
    }
    setProgress(3, 6);
    debugLog(kLogName, "Finished adding tweets", "", 2);
    if (added == 0) {
        debugLog(kLogName, "Nothing received", "", 0);
    }
    return added > 0;
}

void clearTweets() {
    debugLog("clearTweets()", "Clearing content", "", 1);
    if (tk::Group* content = shell().contentGroup) {
        clearObject(*content);
    }
    // Only now: the views just destroyed referred to these texts.
    releaseDisplayStrings();
}
