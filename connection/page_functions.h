#pragma once

#include <cstdint>

// Readers of the current page document (the last timeline, search or user-search page) of
// the connection. Each calls the JSONData accessor of the same name with the same arguments
// and returns its result unchanged; texts belong to the page document and stay valid until
// the next page is stored. Before any account is selected there is no page: texts are
// nullptr, numbers −1 and flags false.

const char* getTweetIDString(std::uint32_t i);
bool isFollowing(std::uint32_t i);
const char* getLinkURL(std::uint32_t i, std::uint32_t j);
const char* getLinkTargetURL(std::uint32_t i, std::uint32_t j);
std::int32_t getLinkEnd(std::uint32_t i, std::uint32_t j);
std::int32_t getLinkStart(std::uint32_t i, std::uint32_t j);
std::int32_t getLinkCount(std::uint32_t i);
const char* getUserScreename(std::uint32_t i);
const char* getUserName(std::uint32_t i);
const char* getUserImageURL(std::uint32_t i);
const char* getTweetText(std::uint32_t i);
const char* getTweetDate(std::uint32_t i);
const char* getRetweetedName(std::uint32_t i);
const char* getRetweeterName(std::uint32_t i);
bool wasRetweeted(std::uint32_t i);

// Of the tweet shown by entry i (a retweet shows the tweet retweeted); see data/json_data.h.
const char* getTweetBaseIDString(std::uint32_t i);
const char* getTweetAuthorScreename(std::uint32_t i);
bool isFavorited(std::uint32_t i);
std::int32_t getFavoriteCount(std::uint32_t i);
std::int32_t getRetweetCount(std::uint32_t i);
const char* getReplyToIDString(std::uint32_t i);
const char* getReplyToScreename(std::uint32_t i);
const char* getMyRetweetIDString(std::uint32_t i);
const char* getUserIDString(std::uint32_t i);
// The tweet a conversation page was asked for, or nullptr on any other page; whether tweets
// before the first one shown could not be fetched.
const char* getConversationTweetID();
bool conversationCutShort();
