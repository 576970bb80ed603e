/*
 * Keeps the keyboard selection as a page entry index in viewState().selectedTweet and reaches its
 * record through shownTweetAt. selectTweet alone changes the highlight and the scroll. The next
 * and previous moves find the selection's position among the records and hand it their neighbour's
 * index.
 */
#include "ui/tweet_selection.h"

#include <cstddef>
#include <vector>

#include "toolkit/group.h"
#include "toolkit/scroll_area.h"
#include "ui/shell.h"
#include "ui/shown_tweets.h"

namespace {

// The place of the selected view among the records, or -1.
int selectedPlace() {
    // Compares entry indices and returns the position; -1 when nothing is selected or the record
    // is gone.
    const std::vector<ShownTweet>& records = viewState().shownTweets;
    for (std::size_t k = 0; k < records.size(); ++k) {
        if (records[k].index == viewState().selectedTweet) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

}  // namespace

bool selectTweet(int index) {
    ViewState& state = viewState();
    ShownTweet* chosen = index >= 0 ? shownTweetAt(index) : nullptr;
    // An unknown index changes nothing, while -1 always succeeds and clears.
    if (index >= 0 && chosen == nullptr) {
        return false;
    }
    // The old highlight goes first, because selectedTweet() finds the old record through the index
    // about to change.
    if (ShownTweet* previous = selectedTweet()) {
        previous->frame->setHighlighted(false);
    }
    state.selectedTweet = index;
    if (chosen != nullptr) {
        chosen->frame->setHighlighted(true);
        if (tk::ScrollArea* area = shell().parts.timelineArea) {
            area->scrollTo(*chosen->frame);
        }
    }
    return true;
}

bool selectNextTweet() {
    const std::vector<ShownTweet>& records = viewState().shownTweets;
    // With no selection, -1 + 1 gives 0, the first record.
    const std::size_t next = static_cast<std::size_t>(selectedPlace() + 1);
    return next < records.size() && selectTweet(records[next].index);
}

bool selectPreviousTweet() {
    const int place = selectedPlace();
    return place > 0 &&
           selectTweet(viewState().shownTweets[static_cast<std::size_t>(place - 1)].index);
}

ShownTweet* selectedTweet() {
    return viewState().selectedTweet >= 0 ? shownTweetAt(viewState().selectedTweet) : nullptr;
}

void scrollTimeline(ScrollStep step) {
    tk::ScrollArea* area = shell().parts.timelineArea;
    if (area == nullptr) {
        return;
    }
    switch (step) {
        case ScrollStep::PageDown:
            area->scrollPages(1);
            break;
        case ScrollStep::PageUp:
            area->scrollPages(-1);
            break;
        case ScrollStep::Top:
            area->scrollToTop();
            break;
        case ScrollStep::End:
            area->scrollToEnd();
            break;
    }
}
