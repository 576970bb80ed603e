#pragma once

#include <string>

#include "ui/shell.h"

namespace platform {
class ProgramIcon;
}

// The settings of the program's icon, read once at start-up.

// "TWEETS_PER_PAGE": a decimal number read as atoi reads it (blanks and a sign first, up to
// the first non-digit, 0 without digits), at most 1000; nothing is below the lowest number.
// nullptr (absent) gives 2.
int tweetsPerPageFrom(const char* value);

// The pictures behind the timeline area and behind each tweet view: "content.jpg" and
// "tweet.jpg" in the theme folder, or none for the theme "default" (compared exactly).
void setThemeBackgrounds(ShellSettings& settings);

// "KEYRING": false only for the number 0 ("0", "00", blanks around it allowed); any other value
// and nullptr (absent) give true.
bool keyringFrom(const char* value);
// "REFRESH": seconds between two looks for new tweets, a decimal number read as
// TWEETS_PER_PAGE is; 0 (or below) turns the looks off, and a day is the longest wait.
// nullptr (absent) gives 120.
int refreshSecondsFrom(const char* value);
// "NOTIFY": desktop notifications of new mentions, on unless the value is "0", "no", "off" or
// "false" (any case, blanks around ignored).
bool notifyFrom(const char* value);

struct IconSettings {
    std::string account;  // empty: the first stored account
    bool accountGiven = false;
    // Token secrets go to the desktop's keyring where there is one; "KEYRING=0" keeps them in
    // the account file.
    bool keyring = true;
    ShellSettings shell;
    int refreshSeconds = 120;
    bool notify = true;
};

// Reads "ACCOUNT", "TWEETS_PER_PAGE", "THEME", "CACHE", "VIEWER", "KEYRING", "REFRESH" and
// "NOTIFY" (absent ones keep their defaults) and computes the backgrounds; logs the missing
// account as start-up does.
IconSettings readIconSettings(const platform::ProgramIcon& icon);
