// A double-click in a tweet's text: a link opens in the web browser, an "@" name shows that
// user's timeline.
#include <algorithm>
#include <cstdint>
#include <string>

#include "diag/debug_log.h"
#include "platform/commands.h"
#include "text/display_strings.h"
#include "text/link_table.h"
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

// The position just after the "@" that precedes `position`, or 0 when there is none.
std::size_t nameStartBefore(const std::string& line, std::size_t position) {
    std::size_t start = position;
    while (start > 0 && line[start - 1] != '@') {
        debugLog(kLogName, "Char found", line.substr(start - 1), 2);
        --start;
    }
    debugLog(kLogName, "First char", "", 2);
    return start;
}

void showNamedUser(const std::string& line, std::size_t nameStart) {
    debugLog(kLogName, "Detecting length", "", 2);
    std::size_t end = nameStart;
    while (end < line.size() && line[end] != ' ') {
        debugLog(kLogName, "Len char", static_cast<std::int32_t>(end - nameStart), 2);
        ++end;
    }
    debugLog(kLogName, "User screen name found", line.substr(nameStart), 1);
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
    const std::size_t nameStart = nameStartBefore(line, position);
    if (nameStart > 0) {
        showNamedUser(line, nameStart);
    }
    debugLog(kLogName, "done", "", 2);
}
