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
