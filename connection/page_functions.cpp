/*
 * Flat functions over the current page document, each forwarding to the JSONData getter of the
 * same name with the tweet index `i` and, for links, the link index `j`. Each call looks the
 * document up again, so it reads whatever the connection holds at that moment: the shared empty
 * document before any account is selected, and the new page once a load has stored one. The
 * connection's thread replaces the page document during a load, so these belong on the input
 * thread between loads. What an index out of range gives is up to JSONData.
 */
#include "connection/page_functions.h"

#include "connection/connection_state.h"
#include "data/json_data.h"

const char* getTweetIDString(std::uint32_t i) {
    return currentPageDocument().getTweetIDString(i);
}

bool isFollowing(std::uint32_t i) {
    return currentPageDocument().isFollowing(i);
}

const char* getLinkURL(std::uint32_t i, std::uint32_t j) {
    return currentPageDocument().getLinkURL(i, j);
}

const char* getLinkTargetURL(std::uint32_t i, std::uint32_t j) {
    return currentPageDocument().getLinkTargetURL(i, j);
}

std::int32_t getLinkEnd(std::uint32_t i, std::uint32_t j) {
    return currentPageDocument().getLinkEnd(i, j);
}

std::int32_t getLinkStart(std::uint32_t i, std::uint32_t j) {
    return currentPageDocument().getLinkStart(i, j);
}

// The count bounds `j` for the link getters above.
std::int32_t getLinkCount(std::uint32_t i) {
    return currentPageDocument().getLinkCount(i);
}

const char* getUserScreename(std::uint32_t i) {
    return currentPageDocument().getUserScreename(i);
}

const char* getUserName(std::uint32_t i) {
    return currentPageDocument().getUserName(i);
}

const char* getUserImageURL(std::uint32_t i) {
    return currentPageDocument().getUserImageURL(i);
}

const char* getTweetText(std::uint32_t i) {
    return currentPageDocument().getTweetText(i);
}

const char* getTweetDate(std::uint32_t i) {
    return currentPageDocument().getTweetDate(i);
}

const char* getRetweetedName(std::uint32_t i) {
    return currentPageDocument().getRetweetedName(i);
}

const char* getRetweeterName(std::uint32_t i) {
    return currentPageDocument().getRetweeterName(i);
}

bool wasRetweeted(std::uint32_t i) {
    return currentPageDocument().wasRetweeted(i);
}

const char* getTweetBaseIDString(std::uint32_t i) {
    return currentPageDocument().getTweetBaseIDString(i);
}

const char* getTweetAuthorScreename(std::uint32_t i) {
    return currentPageDocument().getTweetAuthorScreename(i);
}

bool isFavorited(std::uint32_t i) {
    return currentPageDocument().isFavorited(i);
}

std::int32_t getFavoriteCount(std::uint32_t i) {
    return currentPageDocument().getFavoriteCount(i);
}

std::int32_t getRetweetCount(std::uint32_t i) {
    return currentPageDocument().getRetweetCount(i);
}

const char* getReplyToIDString(std::uint32_t i) {
    return currentPageDocument().getReplyToIDString(i);
}

const char* getReplyToScreename(std::uint32_t i) {
    return currentPageDocument().getReplyToScreename(i);
}

const char* getMyRetweetIDString(std::uint32_t i) {
    return currentPageDocument().getMyRetweetIDString(i);
}

const char* getUserIDString(std::uint32_t i) {
    return currentPageDocument().getUserIDString(i);
}

// A page built by getConversation carries the chosen tweet's id and a cut-short flag in its
// `conversation` member; these two read them.
const char* getConversationTweetID() {
    return currentPageDocument().getConversationTweetID();
}

bool conversationCutShort() {
    return currentPageDocument().conversationCutShort();
}
