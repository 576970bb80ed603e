/*
 * Turns the program icon's tool types into the settings used at start-up. Each parser takes the
 * raw value, or nullptr when the tool type is absent, and returns either a bounded value or its
 * default. readIconSettings fills one IconSettings through these parsers in turn. It derives the
 * theme's background pictures last, from whatever theme it read.
 */
#include "app/settings.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "diag/debug_log.h"
#include "platform/program_icon.h"
#include "text/text_util.h"

namespace {

constexpr int kDefaultTweetsPerPage = 2;
constexpr int kMostTweetsPerPage = 1000;
constexpr const char* kDefaultTheme = "default";
constexpr int kDefaultRefreshSeconds = 120;
// 24 * 60 * 60 = 86400 seconds.
constexpr long kLongestRefreshSeconds = 24 * 60 * 60;

}  // namespace

int refreshSecondsFrom(const char* value) {
    if (value == nullptr) {
        return kDefaultRefreshSeconds;
    }
    // strtol skips leading blanks, takes a sign and stops at the first non-digit, so "abc" reads
    // as 0 and "90s" as 90.
    const long seconds = std::strtol(value, nullptr, 10);
    // The clamp happens in long before the cast, so any input fits an int: "-5" gives 0 and
    // "100000" gives 86400.
    return static_cast<int>(std::clamp(seconds, 0L, kLongestRefreshSeconds));
}

bool notifyFrom(const char* value) {
    if (value == nullptr) {
        return true;
    }
    std::string_view word(value);
    // Only spaces and tabs are trimmed, so "  Off\t" becomes "Off", which matches "off" ignoring
    // case and gives false.
    while (!word.empty() && (word.front() == ' ' || word.front() == '\t')) {
        word.remove_prefix(1);
    }
    while (!word.empty() && (word.back() == ' ' || word.back() == '\t')) {
        word.remove_suffix(1);
    }
    for (const char* off : {"0", "no", "off", "false"}) {
        if (equalsIgnoringCase(word, off)) {
            return false;
        }
    }
    return true;
}

int tweetsPerPageFrom(const char* value) {
    if (value == nullptr) {
        return kDefaultTweetsPerPage;
    }
    // atoi itself is undefined beyond the range of int: strtol saturates, and the cap or the
    // lowest int takes over from there.
    const long number = std::strtol(value, nullptr, 10);
    // Only the top is capped here: "5000" gives 1000, while "-3" comes back as -3.
    if (number > kMostTweetsPerPage) {
        return kMostTweetsPerPage;
    }
    // The lowest 32-bit int, written as max-plus-one negated so the literal itself does not
    // overflow.
    constexpr long kLowest = -2147483647L - 1;
    return static_cast<int>(number < kLowest ? kLowest : number);
}

bool keyringFrom(const char* value) {
    if (value == nullptr) {
        return true;
    }
    std::string_view text(value);
    const std::size_t first = text.find_first_not_of(" \t");
    // A value of only blanks counts as given but not zero, so it gives true.
    if (first == std::string_view::npos) {
        return true;
    }
    // The length runs from the first to the last non-blank; for " 00 " that is 2 - 1 + 1 = 2,
    // giving "00".
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    // False only when every remaining character is '0': "00" gives false, "01" gives true.
    return text.find_first_not_of('0') != std::string_view::npos;
}

void setThemeBackgrounds(ShellSettings& settings) {
    if (settings.theme == kDefaultTheme) {
        settings.contentBackground.clear();
        settings.tweetBackground.clear();
        return;
    }
    // For the theme "dark" this gives "dark/content.jpg" and "dark/tweet.jpg".
    settings.contentBackground = settings.theme + "/content.jpg";
    settings.tweetBackground = settings.theme + "/tweet.jpg";
}

IconSettings readIconSettings(const platform::ProgramIcon& icon) {
    IconSettings read;
    debugLog("Main", "Checking for account data", "", 2);
    if (const char* account = icon.toolType("ACCOUNT")) {
        read.account = account;
        read.accountGiven = true;
    } else {
        debugLog("Main", "User tooltype not found, using first", "", 1);
    }
    read.shell.tweetsPerPage = tweetsPerPageFrom(icon.toolType("TWEETS_PER_PAGE"));
    if (const char* theme = icon.toolType("THEME")) {
        read.shell.theme = theme;
    }
    if (const char* cache = icon.toolType("CACHE")) {
        read.shell.cacheDir = cache;
    }
    if (const char* viewer = icon.toolType("VIEWER")) {
        read.shell.viewerCommand = viewer;
    }
    read.keyring = keyringFrom(icon.toolType("KEYRING"));
    read.refreshSeconds = refreshSecondsFrom(icon.toolType("REFRESH"));
    read.notify = notifyFrom(icon.toolType("NOTIFY"));
    // This comes after THEME is stored, since the pictures are built from the theme read above.
    setThemeBackgrounds(read.shell);
    return read;
}
