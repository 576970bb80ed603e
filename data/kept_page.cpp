#include "data/kept_page.h"

#include "data/rapidjson_setup.h"

#include <charconv>
#include <cstdio>

#include "data/new_tweets.h"
#include "diag/debug_log.h"
#include "files/durable_file.h"

namespace {

constexpr std::string_view kFirstLine = "Quillon kept page 1\n";
constexpr const char* kLogName = "KeptPage";

bool keptAsIs(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Takes the line "<name> <value>\n" off the front of `text`; false when the next line is
// not that.
bool takeField(std::string_view& text, std::string_view name, std::string_view& value) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos || text.substr(0, name.size()) != name ||
        end < name.size() + 1 || text[name.size()] != ' ') {
        return false;
    }
    value = text.substr(name.size() + 1, end - name.size() - 1);
    text.remove_prefix(end + 1);
    return true;
}

bool number(std::string_view text, std::int64_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// An id as kept: "-" for none, else digits of a tweet id.
bool keptId(std::string_view text, std::string& id) {
    if (text == "-") {
        id.clear();
        return true;
    }
    if (tweetIdNumber(text) == 0) {
        return false;
    }
    id = text;
    return true;
}

// Quietly: a damaged kept page is no news for the status line.
bool isJson(std::string_view text, bool objectOnly) {
    if (text.find('\0') != std::string_view::npos) {
        return false;
    }
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    return !document.HasParseError() &&
           (document.IsObject() || (!objectOnly && document.IsArray()));
}

std::string idField(const std::string& id) {
    return id.empty() ? "-" : id;
}

}  // namespace

std::string keptPageName(std::string_view account) {
    std::string name = "kept-";
    for (const char c : account) {
        if (keptAsIs(c)) {
            name += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            name += escaped;
        }
    }
    return name + ".page";
}

std::string keptPageText(const KeptPage& page) {
    std::string text(kFirstLine);
    text += "account " + page.account + "\n";
    text += "shown " + std::to_string(page.shownAt) + "\n";
    text += "home " + idField(page.homeNewestShown) + "\n";
    text += "mentions " + idField(page.mentionsNewestShown) + "\n";
    text += "page " + std::to_string(page.pageText.size()) + "\n";
    text += "user " + std::to_string(page.userText.size()) + "\n";
    text += page.pageText;
    text += page.userText;
    return text;
}

bool readKeptPageText(std::string_view text, const std::string& account, KeptPage& page) {
    if (text.substr(0, kFirstLine.size()) != kFirstLine) {
        return false;
    }
    text.remove_prefix(kFirstLine.size());
    std::string_view name, shown, home, mentions, pageSize, userSize;
    std::int64_t shownAt = 0, pageLength = 0, userLength = 0;
    KeptPage read;
    if (!takeField(text, "account", name) || !takeField(text, "shown", shown) ||
        !takeField(text, "home", home) || !takeField(text, "mentions", mentions) ||
        !takeField(text, "page", pageSize) || !takeField(text, "user", userSize) ||
        !number(shown, shownAt) || !number(pageSize, pageLength) || !number(userSize, userLength) ||
        !keptId(home, read.homeNewestShown) || !keptId(mentions, read.mentionsNewestShown)) {
        return false;
    }
    if (name != account) {
        debugLog(kLogName, "Kept for another account", name, 1);
        return false;
    }
    if (pageLength < 0 || userLength < 0 ||
        static_cast<std::uint64_t>(pageLength) + static_cast<std::uint64_t>(userLength) !=
            text.size()) {
        return false;
    }
    const std::string_view pageText = text.substr(0, static_cast<std::size_t>(pageLength));
    const std::string_view userText = text.substr(static_cast<std::size_t>(pageLength));
    // Parsed here so that nothing damaged reaches the views; a user document is an object.
    if (!isJson(pageText, false) || !isJson(userText, true)) {
        return false;
    }
    read.account = account;
    read.shownAt = shownAt;
    read.pageText = pageText;
    read.userText = userText;
    page = std::move(read);
    return true;
}

bool saveKeptPage(const std::string& fileName, const KeptPage& page) {
    if (!replaceFileDurably(fileName, keptPageText(page))) {
        debugLog(kLogName, "Cannot keep the page", fileName, 1);
        return false;
    }
    return true;
}

bool loadKeptPage(const std::string& fileName, const std::string& account, KeptPage& page) {
    std::string text;
    if (!readWholeFile(fileName, text)) {
        debugLog(kLogName, "No kept page", fileName, 2);
        return false;
    }
    if (!readKeptPageText(text, account, page)) {
        debugLog(kLogName, "Kept page not usable", fileName, 1);
        return false;
    }
    return true;
}
