// Page fetches and the paging position of the connection.
#include <cstdint>
#include <optional>
#include <string>

#include "connection/twitter.h"
#include "diag/debug_log.h"
#include "diag/progress.h"

namespace {

constexpr std::int32_t kFirstPage = 2;
constexpr std::int32_t kNextPage = 1;
constexpr std::int32_t kPreviousPage = -1;
constexpr std::int32_t kReload = 0;

constexpr const char* kEmptyObject = "{}";

}  // namespace

std::unique_ptr<JSONData> Twitter::parseResponse(const std::string& text) {
    auto document = std::make_unique<JSONData>(text);
    if (!document->parsed()) {
        return nullptr;
    }
    return document;
}

std::string Twitter::getID(std::int32_t direction) {
    debugLog("Twitter::getID", "Retrieving id", direction, 0);
    std::size_t position = m_pagingPosition.value_or(0);
    if (direction == kNextPage) {
        ++position;
    } else if (direction == kFirstPage) {
        position = 0;
    } else if (direction == kPreviousPage && position != 0) {
        --position;
    }
    if (position >= m_pagingIds.size()) {
        position = 0;
    }
    m_pagingPosition = position;
    return m_pagingIds[position];
}

void Twitter::setDirectionIDs(const std::string& text, std::int32_t direction) {
    const JSONData page(text);
    const std::uint32_t count = page.getTweetCount();
    if (count == 0) {
        debugLog("Twitter::setDirectionIDs", "No entries", "", 1);
        return;
    }
    const char* lastId = page.getTweetIDString(count - 1);
    std::string last = lastId != nullptr ? lastId : "";
    if (direction == kNextPage) {
        m_pagingIds.push_back(std::move(last));
    } else if (direction == kFirstPage) {
        m_pagingIds.clear();
        m_pagingIds.emplace_back();
        m_pagingIds.push_back(std::move(last));
        m_pagingPosition = 0;
    }
}

std::string Twitter::processTimeLine() {
    debugLog("Twitter::processTimeLine", "start", "", 2);
    setProgress(1, 6);
    std::string text;
    lastResponseText(text);
    setProgress(2, 6);
    debugLog("Twitter::processTimeLine", "Loading images...", "", 0);
    return text;
}

bool Twitter::processTimeLine(std::uint32_t /*count*/, std::int32_t direction) {
    const std::string text = processTimeLine();
    debugLog("processTimeLine", "Data returned by Twitter", text, 2);
    if (text.empty()) {
        return false;
    }
    std::unique_ptr<JSONData> page = parseResponse(text);
    if (!page) {
        return false;
    }
    m_userDocument = std::make_unique<JSONData>(kEmptyObject);
    m_pageDocument = std::move(page);
    setDirectionIDs(text, direction);
    return true;
}

void Twitter::getTimeLine() {
    std::string error;
    lastCurlErrorText(error);
    debugLog("Twitter::getTimeLine", "Error loading timeline", error, 1);
}

bool Twitter::storePage(bool requested, std::uint32_t count, std::int32_t direction) {
    if (requested) {
        return processTimeLine(count, direction);
    }
    getTimeLine();
    return false;
}

bool Twitter::pageByIdentifier(std::int32_t direction, const PageFetch& fetch) {
    // A fetch that fails leaves the position where it was, so that the same button asks
    // for the same page again.
    const std::optional<std::size_t> position = m_pagingPosition;
    if (fetch(getID(direction))) {
        return true;
    }
    m_pagingPosition = position;
    return false;
}

bool Twitter::getHomeTimeLine(std::uint32_t count, std::int32_t direction) {
    setProgress(0, 6);
    return pageByIdentifier(direction, [&](const std::string& maxId) {
        return storePage(requestHomeTimeline(count, maxId), count, direction);
    });
}

bool Twitter::getMentionsTimeLine(std::uint32_t count, std::int32_t direction) {
    setProgress(0, 6);
    return pageByIdentifier(direction, [&](const std::string& maxId) {
        return storePage(requestMentions(count, maxId), count, direction);
    });
}

bool Twitter::getSearchTimeLine(const std::string& query, std::uint32_t count,
                                std::int32_t direction) {
    setProgress(0, 6);
    return pageByIdentifier(direction, [&](const std::string& maxId) {
        return storePage(requestTweetSearch(query, count, maxId), count, direction);
    });
}

bool Twitter::getUserSearchTimeLine(const std::string& query, std::uint32_t count,
                                    std::int32_t direction) {
    const std::int32_t page = m_userSearchPage;
    if (direction == kNextPage) {
        ++m_userSearchPage;
    } else if (direction == kFirstPage) {
        m_userSearchPage = 1;
    } else if (direction == kPreviousPage && m_userSearchPage > 1) {
        --m_userSearchPage;
    }
    setProgress(0, 6);
    // The page number alone pages the user search; the other kinds' list stays.
    if (storePage(requestUserSearch(query, count, m_userSearchPage), count, kReload)) {
        return true;
    }
    m_userSearchPage = page;
    return false;
}

bool Twitter::getUserTimeLine(const std::string& screenName, std::uint32_t count,
                              std::int32_t direction) {
    debugLog("Twitter::getUserTimeLine", "", "", 2);
    setProgress(0, 6);
    if (!requestUserShow(screenName, false)) {
        return false;
    }
    std::string userText;
    lastResponseText(userText);
    if (userText.empty()) {
        debugLog("Twitter::processTimeLine", "Error copying received userData", "", 0);
        return false;
    }
    std::unique_ptr<JSONData> user = parseResponse(userText);
    if (!user) {
        return false;
    }
    m_userDocument = std::move(user);

    return pageByIdentifier(direction, [&](const std::string& maxId) {
        if (!requestUserTimeline(screenName, count, maxId, false, true, false)) {
            getTimeLine();
            return false;
        }
        const std::string text = processTimeLine();
        debugLog("Twitter::timelineUserGet", "userTimeline loaded", "", 2);
        if (text.empty()) {
            debugLog("Twitter::timelineUserGet", "userTimeline empty", "", 2);
            return false;
        }
        std::unique_ptr<JSONData> page = parseResponse(text);
        if (!page) {
            return false;
        }
        m_pageDocument = std::move(page);
        setDirectionIDs(text, direction);
        setProgress(3, 6);
        return true;
    });
}
