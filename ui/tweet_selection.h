#pragma once

#include "ui/view_state.h"

// The tweet selected with the keyboard: a page entry whose view is marked (highlighted) and
// scrolled into sight. No tweet is selected after a load until the first move. Input thread.

// Selects the view of page entry `index` (-1: none); false when no view shows that entry.
bool selectTweet(int index);
// The view after the selected one, the first when none is selected; false (the selection
// stays) when there is none.
bool selectNextTweet();
// The view before the selected one; false when there is none (or nothing is selected).
bool selectPreviousTweet();
// The selected view's record, or nullptr; valid until the records change.
ShownTweet* selectedTweet();

// Moves through the timeline area: a page down or up, to the top or to the end.
enum class ScrollStep { PageDown, PageUp, Top, End };
void scrollTimeline(ScrollStep step);
