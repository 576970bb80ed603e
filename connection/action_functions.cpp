/*
 * The blocking actions call the current connection directly and give false when there is none. The
 * start functions instead wrap each request in a closure that startWrite later runs against an
 * ApiClient, then pass the outcome to the caller's done. Tweet actions share one path through
 * startOnTweet, which binds an ApiClient member pointer to a copied id. Answered actions also read
 * the tweet counts from the response into a shared object that the completion closure turns into a
 * WriteAnswer.
 */
#include "connection/action_functions.h"

#include <memory>
#include <string>
#include <utility>

#include "connection/background_requests.h"
#include "connection/connection_state.h"
#include "connection/twitter.h"
#include "connection/write_answer.h"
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
    // The text is turned into UTF-8 before posting, so postStatus never sees the system character
    // set.
    std::string utf8;
    convertString(utf8, stringFrom(text), false);
    return twitter->postStatus(utf8);
}

namespace {

// A write whose answer the views read: the counts are read on the writes' thread, where the
// answer is, and handed to `done` with the outcome.
void startAnswered(std::string what, std::function<bool(ApiClient&)> request, AnsweredDone done) {
    // Written by the request before its outcome is posted, read by `done` after.
    auto counts = std::make_shared<TweetCounts>();
    // Both closures hold the shared counts, so they outlive this function and stay alive until the
    // last closure is destroyed.
    startWrite(
        what,
        [request = std::move(request), counts](ApiClient& client) {
            const bool sent = request(client);
            if (sent) {
                std::string answer;
                // Counts are read only from a sent request's answer; a failed one leaves them as
                // constructed.
                client.lastResponseText(answer);
                *counts = tweetCountsOf(answer);
            }
            return sent;
        },
        [what, counts, done = std::move(done)](const WriteOutcome& outcome) {
            WriteAnswer answer;
            // For example, liking an already liked tweet is refused, yet holds can still be true
            // when refusalMeansDone accepts that service code for "like".
            answer.holds = outcome.done || refusalMeansDone(what, outcome.serviceCode);
            answer.counts = *counts;
            // An empty done is allowed: the answer is then built and dropped.
            if (done) {
                done(outcome, answer);
            }
        });
}

// An action on the tweet with this id: `call` is the client's request for it.
void startOnTweet(std::string what, const char* tweetId,
                  bool (ApiClient::*call)(const std::string&), AnsweredDone done) {
    startAnswered(
        std::move(what),
        [id = stringFrom(tweetId), call](ApiClient& client) { return (client.*call)(id); },
        std::move(done));
}

}  // namespace

void startRetweet(const char* tweetId, AnsweredDone done) {
    // The action name is what startWrite receives and what refusalMeansDone judges the refusal
    // code against.
    startOnTweet("retweet", tweetId, &ApiClient::postRetweet, std::move(done));
}

void startUnretweet(const char* tweetId, AnsweredDone done) {
    startOnTweet("unretweet", tweetId, &ApiClient::postUnretweet, std::move(done));
}

void startLike(const char* tweetId, AnsweredDone done) {
    startOnTweet("like", tweetId, &ApiClient::postLike, std::move(done));
}

void startUnlike(const char* tweetId, AnsweredDone done) {
    startOnTweet("unlike", tweetId, &ApiClient::postUnlike, std::move(done));
}

void startDestroy(const char* tweetId, AnsweredDone done) {
    startOnTweet("delete", tweetId, &ApiClient::postDestroy, std::move(done));
}

void startFollow(const char* screenName, AnsweredDone done) {
    startAnswered(
        "follow",
        [name = stringFrom(screenName)](ApiClient& client) {
            return client.followUser(name, false);
        },
        std::move(done));
}

void startUnfollow(const char* screenName, AnsweredDone done) {
    startAnswered(
        "unfollow",
        [name = stringFrom(screenName)](ApiClient& client) {
            return client.unfollowUser(name, false);
        },
        std::move(done));
}

// Update and reply take a plain WriteDone, so no counts are read from their answer.
void startUpdateStatus(const char* text, WriteDone done) {
    // Converted here: the character set is the input thread's setting.
    std::string utf8;
    convertString(utf8, stringFrom(text), false);
    startWrite(
        "update", [utf8](ApiClient& client) { return client.postStatus(utf8); }, std::move(done));
}

void startReply(const char* text, const char* inReplyToId, WriteDone done) {
    std::string utf8;
    convertString(utf8, stringFrom(text), false);
    startWrite(
        "reply",
        [utf8, id = stringFrom(inReplyToId)](ApiClient& client) {
            return client.postReply(utf8, id);
        },
        std::move(done));
}
