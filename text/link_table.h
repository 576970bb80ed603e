#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

// The links of rendered tweets: from the display text a tweet view shows to the link text that
// stood in the tweet, both in the system character set. Entries are only added; the first
// entry for a display text stays, and the table lives until the program ends.
using DisplayLinkMap = std::map<std::string, std::string, std::less<>>;

const DisplayLinkMap& displayLinkMap();

// Adds the pair unless `display` is in the table already.
void addDisplayLink(std::string_view display, std::string_view link);

// The link recorded for the display text of `length` bytes at `text` (which need not end
// there), valid until the program ends; nullptr when there is none or it is empty. Adds no
// entry.
const char* openLink(const char* text, std::size_t length);

// Empties the table. The program never forgets a link; tests and fuzzing start afresh with it.
void forgetDisplayLinks();
