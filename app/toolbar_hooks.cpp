/*
 * Binds the toolbar buttons' release hooks to timeline loads, searches and sending. Each hook
 * either switches the timeline kind and loads its first page, pages the current timeline, or reads
 * the composer. The composer pointer is captured by value, so the composer must outlive the hooks.
 */
#include "app/toolbar_hooks.h"

#include <string>

#include "app/main_window.h"
#include "diag/debug_log.h"
#include "toolkit/button_bar.h"
#include "toolkit/editor.h"
#include "ui/composer.h"
#include "ui/timeline_selection.h"
#include "ui/timeline_view.h"

namespace {

void logPressed(const char* message) {
    debugLog("Main", message, "", 2);
}

void showTimeline(int kind) {
    // The kind is set first, since loading kFirstPage takes no kind of its own and loads whichever
    // kind is set.
    setTimelineKind(kind);
    loadTimeLine(kFirstPage);
}

// The phrase is the composer's whole text as it is now, line breaks included.
void search(const tk::Editor& composer, int kind) {
    const std::string phrase = composer.contents();
    setSearchPhrase(phrase.data(), static_cast<int>(phrase.size()));
    showTimeline(kind);
}

}  // namespace

void wireToolbar(const MainWindowParts& parts) {
    tk::ButtonBar& bar = *parts.toolbar;
    tk::Editor* composer = parts.composer;
    using namespace toolbar_button;
    // Send hands sendHook the composer itself, not a copy of its text.
    bar.setOnRelease(kSend, [composer] { sendHook(*composer); });
    bar.setOnRelease(kMentions, [] {
        logPressed("Mentions pressed");
        showTimeline(kTimelineMentions);
    });
    bar.setOnRelease(kHome, [] {
        logPressed("Home pressed");
        showTimeline(kTimelineHome);
    });
    // Previous, Next and Reload change neither the timeline kind nor the search phrase; they only
    // move between pages of what is shown.
    bar.setOnRelease(kPrevious, [] {
        logPressed("Previous pressed");
        loadTimeLine(kPreviousPage);
    });
    bar.setOnRelease(kNext, [] {
        logPressed("Next pressed");
        loadTimeLine(kNextPage);
        logPressed("Next done");
    });
    bar.setOnRelease(kReload, [] {
        logPressed("Reload pressed");
        loadTimeLine(kSamePage);
    });
    bar.setOnRelease(kTweetSearch, [composer] {
        logPressed("Search pressed");
        search(*composer, kTimelineTweetSearch);
    });
    bar.setOnRelease(kUserSearch, [composer] {
        logPressed("Search User pressed");
        search(*composer, kTimelineUserSearch);
    });
}
