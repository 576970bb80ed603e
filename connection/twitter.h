#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/api_client.h"

class JSONData;

// The connection of the selected account: the API client with the account's token pair,
// the last page and user received, and where the user stands in the timeline's pages.
class Twitter : public ApiClient {
public:
    Twitter();
    ~Twitter();

    // Makes this the connection of the account; true when the store holds its token pair.
    bool init(const std::string& name);
    // Signs in the account named by the API client's user name (asked for when it is
    // empty), stores the token pair and saves the account file. The argument is not used.
    bool oAuthInit(const std::string& name);
    // The name of the index-th stored account in the store's order, or "" when there are
    // not that many. The text is held by the store and valid until the store changes
    // (an account stored or loaded).
    static const char* getSavedUser(std::uint32_t index);

    bool keysPresent() const { return m_keysPresent; }
    const std::string& accountName() const { return m_accountName; }

    // Page fetches. Direction: one of connection/page_direction.h (2 first page, 1 next,
    // −1 previous, anything else reload). True when a page was fetched and stored; a fetch that
    // fails leaves the paging position and the user-search page as they were.
    bool getHomeTimeLine(std::uint32_t count, std::int32_t direction);
    bool getMentionsTimeLine(std::uint32_t count, std::int32_t direction);
    bool getSearchTimeLine(const std::string& query, std::uint32_t count, std::int32_t direction);
    bool getUserSearchTimeLine(const std::string& query, std::uint32_t count,
                               std::int32_t direction);
    // Fetches the user's profile into the user document, then a page of the user's tweets.
    bool getUserTimeLine(const std::string& screenName, std::uint32_t count,
                         std::int32_t direction);

    // Fetches the conversation of the tweet with this "id_str" into the page document: the
    // tweets it answers, walked up one by one (at most kConversationSteps, each fetched once),
    // the tweet, then the replies to it that the tweet search finds (as far back as the search
    // reaches), oldest first. When a tweet on the way up cannot be fetched (deleted, hidden,
    // out of reach), the page says it was cut short (JSONData::conversationCutShort). True
    // when the tweet itself was fetched and the page stored; the paging position stays.
    static constexpr int kConversationSteps = 20;
    bool getConversation(const std::string& tweetId);

    // Moves the paging position by the direction (see connection/page_direction.h) and
    // returns the identifier it stands on: the last tweet of the page before the one asked
    // for, which the request leaves out (its max_id is the identifier just below).
    std::string getID(std::int32_t direction);
    // Records the last tweet shown of a new page (of the first `shown` tweets; 0: of all) as
    // the start of the page after it. A next page replaces whatever followed the position.
    void setDirectionIDs(const std::string& text, std::int32_t direction, std::uint32_t shown = 0);
    // The last response text.
    std::string processTimeLine();
    // Stores the last response as the new page, of which the first `count` tweets are shown.
    bool processTimeLine(std::uint32_t count, std::int32_t direction);
    // Reports why a page request failed.
    void getTimeLine();

    // The last page and user received. Each reference, and every text read from it, is
    // valid until the next page (or, for the user document, the next page or user) is
    // stored: the document is then replaced and deleted.
    const JSONData& pageDocument() const { return *m_pageDocument; }
    const JSONData& userDocument() const { return *m_userDocument; }

    // The paging list, its position (nullopt until the first fetch) and the user-search page.
    const std::vector<std::string>& pagingIds() const { return m_pagingIds; }
    std::optional<std::size_t> pagingPosition() const { return m_pagingPosition; }
    std::int32_t userSearchPage() const { return m_userSearchPage; }

    // The largest page the timelines and the search give (a larger count is taken as this).
    static constexpr std::uint32_t kLargestPage = 200;

private:
    // Fetches and stores one page given the max_id and the count it is asked with; true
    // when it was stored.
    using PageFetch = std::function<bool(const std::string& maxId, std::uint32_t count)>;
    // Moves the paging position by the direction for the fetch of `count` tweets, and back
    // when it fails.
    bool pageByIdentifier(std::int32_t direction, std::uint32_t count, const PageFetch& fetch);
    // The end of a page fetch: stores the page when the request succeeded, else says why not.
    bool storePage(bool requested, std::uint32_t count, std::int32_t direction);
    // Replaces the page document by the text's document and records its paging identifier
    // (the last of the first `shown` tweets); false, with nothing changed, when the text is
    // no JSON document.
    bool storePageDocument(const std::string& text, std::int32_t direction, std::uint32_t shown);
    // A position (or page number from 0) moved by the direction; never below 0.
    static std::size_t movedBy(std::size_t position, std::int32_t direction);
    // Parses a response; nullptr (and the parser's message on the status line) when the
    // text is no JSON document, so that a broken answer never replaces what is shown.
    static std::unique_ptr<JSONData> parseResponse(const std::string& text);

    bool m_keysPresent = false;
    std::vector<std::string> m_pagingIds;
    std::optional<std::size_t> m_pagingPosition;
    std::int32_t m_userSearchPage = 1;
    // Declared last, so destroyed first: the documents, then the paging list, then the
    // API client part.
    std::unique_ptr<JSONData> m_pageDocument;
    std::unique_ptr<JSONData> m_userDocument;
};
