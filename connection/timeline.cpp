// Page fetches and the paging position of the connection.
#include <cstdint>
#include <optional>
#include <string>

#include "connection/page_direction.h"
#include "connection/tweet_identifier.h"
#include "connection/twitter.h"
#include "data/json_data.h"
#include "diag/debug_log.h"
#include "diag/progress.h"

std::unique_ptr<JSONData> Twitter::parseResponse(const std::string& text) {
    auto document = std::make_unique<JSONData>(text);
    if (!document->parsed()) {
        return nullptr;
    }
    return document;
}

std::size_t Twitter::movedBy(std::size_t position, std::int32_t direction) {
    if (direction == kNextPage) {
        return position + 1;
    }
    if (direction == kFirstPage) {
        return 0;
    }
    if (direction == kPreviousPage && position != 0) {
        return position - 1;
    }
    return position;
}

std::string Twitter::getID(std::int32_t direction) {
    debugLog("Twitter::getID", "Retrieving id", direction, 0);
    std::size_t position = movedBy(m_pagingPosition.value_or(0), direction);
    if (position >= m_pagingIds.size()) {
        position = 0;
    }
    m_pagingPosition = position;
    return m_pagingIds[position];
}

void Twitter::setDirectionIDs(const std::string& text, std::int32_t direction,
                              std::uint32_t shown) {
    const JSONData page(text);
    std::uint32_t count = page.getTweetCount();
    if (count == 0) {
        debugLog("Twitter::setDirectionIDs", "No entries", "", 1);
        return;
    }
    // The page after this one begins behind the last tweet the user saw of it.
    if (shown > 0 && shown < count) {
        count = shown;
    }
    const char* lastId = page.getTweetIDString(count - 1);
    std::string last = lastId != nullptr ? lastId : "";
    if (direction == kNextPage) {
        // The pages that followed this one before (Pred, then Next) are fetched anew.
        m_pagingIds.resize(m_pagingPosition.value_or(0) + 1);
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

bool Twitter::storePageDocument(const std::string& text, std::int32_t direction,
                                std::uint32_t shown) {
    std::unique_ptr<JSONData> page = parseResponse(text);
    if (!page) {
        return false;
    }
    m_pageDocument = std::move(page);
    setDirectionIDs(text, direction, shown);
    return true;
}

bool Twitter::processTimeLine(std::uint32_t count, std::int32_t direction) {
    const std::string text = processTimeLine();
    debugLog("processTimeLine", "Data returned by Twitter", text, 2);
    if (text.empty() || !storePageDocument(text, direction, count)) {
        return false;
    }
    // No user is shown with a page of any other kind.
    m_userDocument = std::make_unique<JSONData>(kEmptyDocumentText);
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

bool Twitter::pageByIdentifier(std::int32_t direction, std::uint32_t count,
                               const PageFetch& fetch) {
    // A fetch that fails leaves the position where it was, so that the same button asks
    // for the same page again.
    const std::optional<std::size_t> position = m_pagingPosition;
    // max_id takes in the tweet it names, which the page before showed last.
    const std::string maxId = identifierBelow(getID(direction));
    if (!fetch(maxId, count)) {
        m_pagingPosition = position;
        return false;
    }
    // The service counts a page before it takes deleted and hidden tweets out of it, so a
    // page can come back empty in the middle of a timeline. One more look, as far as the
    // service reaches at once, finds the tweets behind such a run; of them the first
    // `count` are shown.
    if (m_pageDocument->getTweetCount() == 0 && count > 0 && count < kLargestPage) {
        debugLog("Twitter::pageByIdentifier", "Page empty, looking further", "", 2);
        fetch(maxId, kLargestPage);
    }
    return true;
}

bool Twitter::getHomeTimeLine(std::uint32_t count, std::int32_t direction) {
    setProgress(0, 6);
    return pageByIdentifier(direction, count, [&](const std::string& maxId, std::uint32_t asked) {
        return storePage(requestHomeTimeline(asked, maxId), count, direction);
    });
}

bool Twitter::getMentionsTimeLine(std::uint32_t count, std::int32_t direction) {
    setProgress(0, 6);
    return pageByIdentifier(direction, count, [&](const std::string& maxId, std::uint32_t asked) {
        return storePage(requestMentions(asked, maxId), count, direction);
    });
}

bool Twitter::getSearchTimeLine(const std::string& query, std::uint32_t count,
                                std::int32_t direction) {
    setProgress(0, 6);
    return pageByIdentifier(direction, count, [&](const std::string& maxId, std::uint32_t asked) {
        return storePage(requestTweetSearch(query, asked, maxId), count, direction);
    });
}

bool Twitter::getUserSearchTimeLine(const std::string& query, std::uint32_t count,
                                    std::int32_t direction) {
    const std::int32_t page = m_userSearchPage;
    // Pages count from 1; a page number that is not positive counts as the first.
    const std::size_t fromZero = page > 1 ? static_cast<std::size_t>(page - 1) : 0;
    m_userSearchPage = static_cast<std::int32_t>(movedBy(fromZero, direction) + 1);
    setProgress(0, 6);
    // The page number alone pages the user search; the other kinds' list stays.
    if (storePage(requestUserSearch(query, count, m_userSearchPage), count, kReloadPage)) {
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

    return pageByIdentifier(direction, count, [&](const std::string& maxId, std::uint32_t asked) {
        if (!requestUserTimeline(screenName, asked, maxId, false, true, false)) {
            getTimeLine();
            return false;
        }
        const std::string text = processTimeLine();
        debugLog("Twitter::timelineUserGet", "userTimeline loaded", "", 2);
        if (text.empty()) {
            debugLog("Twitter::timelineUserGet", "userTimeline empty", "", 2);
            return false;
        }
        if (!storePageDocument(text, direction, count)) {
            return false;
        }
        setProgress(3, 6);
        return true;
    });
}
