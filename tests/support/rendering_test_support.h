#pragma once

#include <string>
#include <string_view>

#include "tests/support/scoped_environment.h"
#include "text/link_table.h"
#include "text/tweet_rendering.h"

// Sets "Charset" for its lifetime (nullptr unsets it) and puts the previous value back.
struct CharsetScope : ScopedEnvironmentVariable {
    explicit CharsetScope(const char* name) : ScopedEnvironmentVariable("Charset", name) {}
};

// A rendered text with its marks spelled out, for readable expectations: "[L" and "L]" around
// a link, "[M" and "M]" around a mention; a stray 0x01 reads "^A" and a stray ESC "^[".
inline std::string visibleMarks(std::string_view text) {
    std::string shown;
    while (!text.empty()) {
        bool matched = false;
        for (const auto& [mark, name] :
             {std::pair{kLinkStart, "[L"}, std::pair{kLinkEnd, "L]"},
              std::pair{kMentionStart, "[M"}, std::pair{kMentionEnd, "M]"}}) {
            if (text.starts_with(mark)) {
                shown += name;
                text.remove_prefix(mark.size());
                matched = true;
                break;
            }
        }
        if (matched) {
            continue;
        }
        if (text.front() == '\x01') {
            shown += "^A";
        } else if (text.front() == '\x1b') {
            shown += "^[";
        } else {
            shown += text.front();
        }
        text.remove_prefix(1);
    }
    return shown;
}

// The link recorded for a display text, or "(none)".
inline std::string linkFor(std::string_view display) {
    const char* link = openLink(display.data(), display.size());
    return link != nullptr ? link : "(none)";
}
