// A double-click in a tweet's text: a link opens in the web browser, an "@" name shows that
// user's timeline.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "diag/debug_log.h"
#include "platform/commands.h"
#include "text/display_strings.h"
#include "text/link_table.h"
#include "text/text_util.h"
#include "ui/handlers.h"
#include "ui/shell.h"

namespace {

constexpr const char* kLogName = "TextDoubleClick";
constexpr char kLinkMarker = '\x01';
constexpr std::string_view kUrlDevice = "URL:";
// The URL handler takes names of at most this many characters.
constexpr std::size_t kUrlRequestLimit = 255;

// The address of the link whose marked text holds `position`, or nullptr.
const char* linkAt(const std::string& line, std::size_t position) {
    std::size_t start = position;
    while (start > 0 && line[start - 1] != kLinkMarker) {
        --start;
    }
    const std::size_t end = std::min(line.find(kLinkMarker, start), line.size());
    debugLog(kLogName, "Something clicked", line.substr(start), 1);
    return openLink(line.c_str() + start, end - start);
}

}  // namespace

void openInBrowser(const char* address) {
    debugLog(kLogName, "Starting browser...", "", 0);
    setLamp(LampState::Ok);
    std::string request(kUrlDevice);
    request += address;
    if (request.size() > kUrlRequestLimit) {
        request.resize(kUrlRequestLimit);
    }
    // The browser starts alongside; a refusal or a browser that cannot start says why itself.
    if (!platform::openName(request)) {
        setLamp(LampState::Error);
    }
}

namespace {

// Bytes that end a word of the line: white space and the link markers.
bool endsWord(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == kLinkMarker;
}

// The address of plain text the page did not mark as a link (a photo's or a video's t.co
// address stays in the text as it came), when the clicked word is one; else empty.
std::string plainAddressAt(const std::string& line, std::size_t position) {
    std::size_t start = position;
    while (start > 0 && !endsWord(line[start - 1])) {
        --start;
    }
    std::size_t end = position;
    while (end < line.size() && !endsWord(line[end])) {
        ++end;
    }
    std::string word = line.substr(start, end - start);
    if (!startsWithIgnoringCase(word, "https://") && !startsWithIgnoringCase(word, "http://")) {
        return {};
    }
    // Punctuation of the sentence that follows the address is not part of it.
    while (!word.empty() &&
           std::string_view(".,;:!?").find(word.back()) != std::string_view::npos) {
        word.pop_back();
    }
    return word;
}

// Letters, digits and the underscore: the bytes a screen name is made of.
bool inScreenName(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The position just after the "@" of the name that holds `position`, or 0 when the clicked
// byte is not in an "@" name: the search stops at the first byte a name cannot hold.
std::size_t nameStartBefore(const std::string& line, std::size_t position) {
    std::size_t start = position;
    while (start > 0 && inScreenName(line[start - 1])) {
        debugLog(kLogName, "Char found", line.substr(start - 1), 2);
        --start;
    }
    debugLog(kLogName, "First char", "", 2);
    return start > 0 && line[start - 1] == '@' ? start : 0;
}

void showNamedUser(const std::string& line, std::size_t nameStart) {
    debugLog(kLogName, "Detecting length", "", 2);
    std::size_t end = nameStart;
    // "@bob," names bob: the name ends where a screen name cannot go on.
    while (end < line.size() && inScreenName(line[end])) {
        debugLog(kLogName, "Len char", static_cast<std::int32_t>(end - nameStart), 2);
        ++end;
    }
    debugLog(kLogName, "User screen name found", line.substr(nameStart), 1);
    if (end == nameStart) {
        // A lone "@" names nobody; the service has no user to show for it.
        return;
    }
    const char* name = newDisplayString(line.c_str() + nameStart, end - nameStart);
    if (name != nullptr) {
        postDeferredAction([name] { userButtonHook(name); });
    }
}

}  // namespace

void TextDoubleClick(const std::string& line, std::size_t position) {
    debugLog(kLogName, "", line, 2);
    position = std::min(position, line.size());
    if (const char* address = linkAt(line, position)) {
        openInBrowser(address);
        return;
    }
    if (const std::string address = plainAddressAt(line, position); !address.empty()) {
        openInBrowser(address.c_str());
        return;
    }
    const std::size_t nameStart = nameStartBefore(line, position);
    if (nameStart > 0) {
        showNamedUser(line, nameStart);
    }
    debugLog(kLogName, "done", "", 2);
}
