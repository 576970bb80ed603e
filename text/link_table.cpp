#include "text/link_table.h"

#include "diag/debug_log.h"

namespace {

DisplayLinkMap g_displayLinkMap;

}  // namespace

const DisplayLinkMap& displayLinkMap() {
    return g_displayLinkMap;
}

void addDisplayLink(std::string_view display, std::string_view link) {
    // try_emplace keeps an existing entry untouched.
    g_displayLinkMap.try_emplace(std::string(display), link);
}

const char* openLink(const char* text, std::size_t length) {
    if (text == nullptr && length > 0) {
        return nullptr;
    }
    const std::string_view key = text != nullptr ? std::string_view(text, length) : "";
    debugLog("openLink", "Search for", key, 2);
    const auto found = g_displayLinkMap.find(key);
    if (found == g_displayLinkMap.end() || found->second.empty()) {
        return nullptr;
    }
    debugLog("openLink", "Found link", found->second, 2);
    return found->second.c_str();
}

void forgetDisplayLinks() {
    g_displayLinkMap.clear();
}
