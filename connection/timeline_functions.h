#pragma once

#include <cstdint>

// Page fetches for the timeline view, on the current connection. count is the page size;
// direction one of connection/page_direction.h (2 first page, 1 next, −1 previous,
// anything else reload).
// True when a page was fetched and stored; false also before any account is selected.

bool getHomeTimeLine(std::uint32_t count, std::int32_t direction);
bool getMentionsTimeLine(std::uint32_t count, std::int32_t direction);
bool getSearchTimeLine(const char* query, std::uint32_t count, std::int32_t direction);
bool getUserSearchTimeLine(const char* query, std::uint32_t count, std::int32_t direction);
bool getUserTimeLine(const char* screenName, std::uint32_t count, std::int32_t direction);
// The conversation of the tweet with this "id_str" as the page (Twitter::getConversation).
bool getConversation(const char* tweetId);
