#include "connection/action_functions.h"

#include <string>

#include "connection/connection_state.h"
#include "connection/twitter.h"
#include "text/charset.h"

namespace {

std::string textOf(const char* text) {
    return text != nullptr ? text : "";
}

}  // namespace

bool retweet(const char* tweetId) {
    Twitter* twitter = currentTwitter();
    return twitter != nullptr && twitter->postRetweet(textOf(tweetId));
}

bool follow(const char* screenName) {
    Twitter* twitter = currentTwitter();
    return twitter != nullptr && twitter->followUser(textOf(screenName), false);
}

bool unfollow(const char* screenName) {
    Twitter* twitter = currentTwitter();
    return twitter != nullptr && twitter->unfollowUser(textOf(screenName), false);
}

bool updateStatus(const char* text) {
    Twitter* twitter = currentTwitter();
    if (twitter == nullptr) {
        return false;
    }
    std::string utf8;
    convertString(utf8, textOf(text), false);
    return twitter->postStatus(utf8);
}
