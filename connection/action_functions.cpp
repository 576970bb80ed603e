#include "connection/action_functions.h"

#include <string>

#include "connection/connection_state.h"
#include "connection/twitter.h"
#include "text/charset.h"
#include "text/text_util.h"

bool retweet(const char* tweetId) {
    Twitter* twitter = currentTwitter();
    return twitter != nullptr && twitter->postRetweet(stringFrom(tweetId));
}

bool follow(const char* screenName) {
    Twitter* twitter = currentTwitter();
    return twitter != nullptr && twitter->followUser(stringFrom(screenName), false);
}

bool unfollow(const char* screenName) {
    Twitter* twitter = currentTwitter();
    return twitter != nullptr && twitter->unfollowUser(stringFrom(screenName), false);
}

bool updateStatus(const char* text) {
    Twitter* twitter = currentTwitter();
    if (twitter == nullptr) {
        return false;
    }
    std::string utf8;
    convertString(utf8, stringFrom(text), false);
    return twitter->postStatus(utf8);
}
