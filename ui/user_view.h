#pragma once

#include <memory>

namespace tk {
class Group;
}

// The view above a user's timeline: the user's full-size picture, centred, over a two-column
// list of the profile (name, screen name, description, web address, followers, location,
// friends), read from the connection's user document.

// Fills row `row` of the profile table: `title`, and `value` (UTF-8 from the service) in the
// system character set, one blank when empty, "unknown" when absent. Converted texts go to
// the display pool. True when the value was present.
bool addToEntries(const char* title, const char* value, int row);

// A new user view, or nothing when the user document has no name or the page's first tweet
// has no picture address. The list reads the profile table and the display pool: the view
// must be disposed of before the pool is released (clearTweets does both in that order).
std::unique_ptr<tk::Group> createUserView();

// Row `row` of the profile table as the list shows it, or nullptr. The texts are constants or
// texts of the display pool: valid until the next addToEntries of the row or the pool's
// release. Used by tests.
const char* userEntryTitle(int row);
const char* userEntryValue(int row);
