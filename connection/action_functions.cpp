#include "connection/action_functions.h"

#include <string>

#include "connection/background_requests.h"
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

void startRetweet(const char* tweetId, WriteDone done) {
    startWrite(
        "retweet", [id = stringFrom(tweetId)](ApiClient& client) { return client.postRetweet(id); },
        std::move(done));
}

void startFollow(const char* screenName, WriteDone done) {
    startWrite(
        "follow",
        [name = stringFrom(screenName)](ApiClient& client) {
            return client.followUser(name, false);
        },
        std::move(done));
}

void startUnfollow(const char* screenName, WriteDone done) {
    startWrite(
        "unfollow",
        [name = stringFrom(screenName)](ApiClient& client) {
            return client.unfollowUser(name, false);
        },
        std::move(done));
}

void startUpdateStatus(const char* text, WriteDone done) {
    // Converted here: the character set is the input thread's setting.
    std::string utf8;
    convertString(utf8, stringFrom(text), false);
    startWrite(
        "update", [utf8](ApiClient& client) { return client.postStatus(utf8); }, std::move(done));
}
