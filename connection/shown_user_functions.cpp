#include "connection/shown_user_functions.h"

#include <cstdint>
#include <string>

#include "connection/connection_state.h"
#include "data/json_data.h"
#include "text/display_strings.h"

namespace {

const char* countText(std::int32_t count) {
    const std::string text = std::to_string(count);
    return newDisplayString(text.c_str(), text.size());
}

}  // namespace

const char* getShownUserScreename() {
    return currentUserDocument().getUserScreename(0);
}

const char* getShownUserLocation() {
    return currentUserDocument().getUserLocation(0);
}

const char* getShownUserURL() {
    return currentUserDocument().getUserURL(0);
}

const char* getShownUserDescription() {
    return currentUserDocument().getUserDescription(0);
}

const char* getShownUserName() {
    return currentUserDocument().getUserName(0);
}

const char* getShownUserFriends() {
    return countText(currentUserDocument().getFriendsCount(0));
}

const char* getShownUserFollowers() {
    return countText(currentUserDocument().getFollowersCount(0));
}
