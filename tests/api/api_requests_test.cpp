#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <functional>
#include <string>

#include "tests/api/api_client_test_peer.h"
#include "tests/support/log_recorder.h"
#include "tests/support/sim_client.h"

namespace {

constexpr const char* kBobTweet = "1049975326110777361";
// "@ann are you coming to the café?" and ann's "Fish & chips".
constexpr const char* kChloeTweet = "1049970292945977359";
constexpr const char* kAnnTweet = "1049965259781177357";

class ApiRequestsTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        useSim(sim());
        signAs(client, sim(), "ann");
    }

    // The only request the service saw since the log was last cleared.
    LoggedRequest onlyRequest() {
        std::vector<LoggedRequest> requests = loggedRequests(sim());
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? LoggedRequest{} : requests.front();
    }

    ApiClient client;
};

TEST_F(ApiRequestsTest, EveryOperationSendsItsExactSignedRequest) {
    const struct {
        const char* what;
        std::function<bool(ApiClient&)> call;
        const char* method;
        std::string path;
        std::string query;
        std::string body;
    } cases[] = {
        {"home, first page", [](ApiClient& c) { return c.requestHomeTimeline(20, ""); }, "GET",
         "/1.1/statuses/home_timeline.json", "count=20&tweet_mode=extended&include_entities=true",
         ""},
        {"home, no count", [](ApiClient& c) { return c.requestHomeTimeline(0, ""); }, "GET",
         "/1.1/statuses/home_timeline.json", "include_entities=true", ""},
        {"home, next page, count capped",
         [](ApiClient& c) { return c.requestHomeTimeline(500, "1049960226616377355"); }, "GET",
         "/1.1/statuses/home_timeline.json",
         "max_id=1049960226616377355&count=200&tweet_mode=extended&include_entities=true", ""},
        {"mentions", [](ApiClient& c) { return c.requestMentions(20, "12345"); }, "GET",
         "/1.1/statuses/mentions_timeline.json", "max_id=12345&count=20&tweet_mode=extended&", ""},
        {"home since a tweet",
         [](ApiClient& c) { return c.requestHomeSince("1049960226616377355"); }, "GET",
         "/1.1/statuses/home_timeline.json",
         "since_id=1049960226616377355&count=200&tweet_mode=extended&include_entities=false", ""},
        {"home, nothing seen yet", [](ApiClient& c) { return c.requestHomeSince(""); }, "GET",
         "/1.1/statuses/home_timeline.json", "count=200&tweet_mode=extended&include_entities=false",
         ""},
        {"mentions since a tweet", [](ApiClient& c) { return c.requestMentionsSince("12345"); },
         "GET", "/1.1/statuses/mentions_timeline.json",
         "since_id=12345&count=200&tweet_mode=extended&include_entities=false", ""},
        {"user timeline",
         [](ApiClient& c) { return c.requestUserTimeline("bob", 20, "", false, true, false); },
         "GET", "/1.1/statuses/user_timeline.json",
         "screen_name=bob&count=20&tweet_mode=extended&include_rts=1&", ""},
        {"user timeline, trimmed, by id",
         [](ApiClient& c) {
             return c.requestUserTimeline("1234567890123456789", 5, "99", true, false, true);
         },
         "GET", "/1.1/statuses/user_timeline.json",
         "user_id=1234567890123456789&max_id=99&count=5&tweet_mode=extended&trim_user=1&", ""},
        {"user show", [](ApiClient& c) { return c.requestUserShow("bob", false); }, "GET",
         "/1.1/users/show.json", "screen_name=bob&", ""},
        {"tweet search",
         [](ApiClient& c) { return c.requestTweetSearch("harbour #fjord \xC3\xB8", 20, ""); },
         "GET", "/1.1/search/tweets.json",
         "q=harbour%20%23fjord%20%C3%B8&count=20&tweet_mode=extended&", ""},
        {"user search", [](ApiClient& c) { return c.requestUserSearch("Bob M", 20, 2); }, "GET",
         "/1.1/users/search.json", "q=Bob%20M&count=20&tweet_mode=extended&page=2", ""},
        {"status update", [](ApiClient& c) { return c.postStatus("a b&c=d \xC3\xB8 100%"); },
         "POST", "/1.1/statuses/update.json", "", "status=a%20b%26c%3Dd%20%C3%B8%20100%25"},
        {"retweet", [](ApiClient& c) { return c.postRetweet(kBobTweet); }, "POST",
         std::string("/1.1/statuses/retweet/") + kBobTweet + ".json", "", "text=dummy"},
        {"follow", [](ApiClient& c) { return c.followUser("frank", false); }, "POST",
         "/1.1/friendships/create.json", "screen_name=frank&", "text=dummy"},
        {"unfollow", [](ApiClient& c) { return c.unfollowUser("bob", false); }, "POST",
         "/1.1/friendships/destroy.json", "screen_name=bob&", "text=dummy"},
        {"tweet with the account's retweet",
         [](ApiClient& c) { return c.requestStatusShow(kBobTweet, true); }, "GET",
         std::string("/1.1/statuses/show/") + kBobTweet + ".json",
         "include_my_retweet=1&tweet_mode=extended&include_entities=true", ""},
        {"tweet", [](ApiClient& c) { return c.requestStatusShow(kBobTweet, false); }, "GET",
         std::string("/1.1/statuses/show/") + kBobTweet + ".json",
         "tweet_mode=extended&include_entities=true", ""},
        {"replies, count capped",
         [](ApiClient& c) { return c.requestReplies("hana", "1050294932075577344", 500); }, "GET",
         "/1.1/search/tweets.json",
         "q=to%3Ahana&since_id=1050294932075577344&count=100&tweet_mode=extended&", ""},
        {"undo retweet", [](ApiClient& c) { return c.postUnretweet(kBobTweet); }, "POST",
         std::string("/1.1/statuses/unretweet/") + kBobTweet + ".json", "", "text=dummy"},
        {"like", [](ApiClient& c) { return c.postLike(kBobTweet); }, "POST",
         "/1.1/favorites/create.json", "", std::string("id=") + kBobTweet},
        {"unlike", [](ApiClient& c) { return c.postUnlike(kBobTweet); }, "POST",
         "/1.1/favorites/destroy.json", "", std::string("id=") + kBobTweet},
        {"reply", [](ApiClient& c) { return c.postReply("See you & 100%", kChloeTweet); }, "POST",
         "/1.1/statuses/update.json",
         std::string("in_reply_to_status_id=") + kChloeTweet + "&auto_populate_reply_metadata=true",
         "status=See%20you%20%26%20100%25"},
        {"delete", [](ApiClient& c) { return c.postDestroy(kAnnTweet); }, "POST",
         std::string("/1.1/statuses/destroy/") + kAnnTweet + ".json", "", "text=dummy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(sim().clearLog());
        EXPECT_TRUE(c.call(client));
        LoggedRequest request = onlyRequest();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.path, c.path);
        EXPECT_EQ(request.query, c.query);
        EXPECT_EQ(request.body, c.body);
        EXPECT_TRUE(request.signatureChecked);
        EXPECT_TRUE(request.signatureOk) << request.verdict;
        EXPECT_EQ(request.status, 200);
    }
}

TEST_F(ApiRequestsTest, WritesReachTheServiceDecoded) {
    ASSERT_TRUE(client.postStatus("Fish & chips <3 at 100% \xF0\x9F\x90\x9F"));
    ASSERT_TRUE(client.followUser("frank", false));
    ASSERT_TRUE(client.unfollowUser("bob", false));

    rapidjson::Document state = sim().worldState();
    ASSERT_TRUE(state.IsObject());
    const rapidjson::Value& posted = state["posted"];
    ASSERT_EQ(posted.Size(), 1u);
    EXPECT_STREQ(posted[0]["text"].GetString(), "Fish & chips <3 at 100% \xF0\x9F\x90\x9F");
    for (const rapidjson::Value& user : state["users"].GetArray()) {
        if (std::string(user["screen_name"].GetString()) != "ann") {
            continue;
        }
        std::vector<std::string> following;
        for (const rapidjson::Value& name : user["following"].GetArray()) {
            following.push_back(name.GetString());
        }
        EXPECT_EQ(following, (std::vector<std::string>{"chloe", "frank"}));
    }
}

TEST_F(ApiRequestsTest, AReplyAnswersTheTweetWithItsAuthorInFront) {
    ASSERT_TRUE(client.postReply("See you & 100%", kChloeTweet));
    const rapidjson::Document state = sim().worldState();
    ASSERT_TRUE(state.IsObject());
    const rapidjson::Value& posted = state["posted"];
    ASSERT_EQ(posted.Size(), 1u);
    EXPECT_STREQ(posted[0]["text"].GetString(), "@chloe See you & 100%");
    EXPECT_STREQ(posted[0]["in_reply_to"].GetString(), kChloeTweet);
}

TEST_F(ApiRequestsTest, AnswerIsAvailableAfterTheRequest) {
    ASSERT_TRUE(client.requestUserShow("bob", false));
    std::string answer;
    client.lastResponseText(answer);
    rapidjson::Document user;
    user.Parse(answer.c_str());
    ASSERT_TRUE(user.IsObject()) << answer;
    EXPECT_STREQ(user["screen_name"].GetString(), "bob");
    EXPECT_STREQ(user["id_str"].GetString(), "1234567890123456789");
}

TEST_F(ApiRequestsTest, ScreenNameThatNeedsEncodingIsSignedAsSent) {
    LogRecorder status;
    EXPECT_FALSE(client.requestUserShow("ann:", false));
    LoggedRequest request = onlyRequest();
    EXPECT_EQ(request.query, "screen_name=ann%3A&");
    EXPECT_TRUE(request.signatureOk) << request.verdict;
    EXPECT_EQ(status.lastShown(), "Twitter returned: Not found");
}

TEST_F(ApiRequestsTest, EmptyRequiredArgumentsSendNothing) {
    EXPECT_FALSE(client.requestUserShow("", false));
    EXPECT_FALSE(client.postStatus(""));
    EXPECT_FALSE(client.followUser("", false));
    EXPECT_FALSE(client.unfollowUser("", false));
    EXPECT_FALSE(client.requestStatusShow("", true));
    EXPECT_FALSE(client.requestReplies("", kBobTweet, 100));
    EXPECT_FALSE(client.postReply("", kBobTweet));
    EXPECT_FALSE(client.postReply("text", ""));
    EXPECT_FALSE(client.postLike(""));
    EXPECT_FALSE(client.postUnlike(""));
    EXPECT_FALSE(client.postUnretweet(""));
    EXPECT_FALSE(client.postDestroy(""));
    EXPECT_TRUE(loggedRequests(sim()).empty());
}

TEST_F(ApiRequestsTest, StatusLineTellsWhatIsLoading) {
    const struct {
        std::function<bool(ApiClient&)> call;
        const char* message;
        const char* lastMessage;
    } cases[] = {
        {[](ApiClient& c) { return c.requestHomeTimeline(20, ""); }, "Receiving home timeline...",
         "Receiving home timeline..."},
        {[](ApiClient& c) { return c.requestMentions(20, ""); }, "Receiving mentions...",
         "Receiving mentions..."},
        {[](ApiClient& c) { return c.requestUserTimeline("bob", 20, "", false, true, false); },
         "Receiving timeline...", "Received"},
        {[](ApiClient& c) { return c.requestUserShow("bob", false); },
         "Receiving user information...", "Receiving user information..."},
        {[](ApiClient& c) { return c.requestTweetSearch("harbour", 20, ""); },
         "Receiving search results...", "Receiving search results..."},
        {[](ApiClient& c) { return c.requestUserSearch("bob", 20, 1); },
         "Receiving user results...", "Receiving user results..."},
    };
    for (const auto& c : cases) {
        LogRecorder status;
        EXPECT_TRUE(c.call(client)) << c.message;
        EXPECT_TRUE(status.showed(c.message));
        EXPECT_EQ(status.lastShown(), c.lastMessage);
    }
}

TEST_F(ApiRequestsTest, FailedUserTimelineKeepsItsFailureOnTheStatusLine) {
    const struct {
        const char* kind;
        int status;
        const char* message;
    } cases[] = {
        {"status", 500, "Twitter returned: Internal server error."},
        {"status", 401, "Unauthorized, add or switch user"},
        {"truncated", 0, "Could not connect to twitter."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        SimFault fault;
        fault.kind = c.kind;
        fault.status = c.status;
        fault.path = "/1.1/statuses/user_timeline.json";
        ASSERT_TRUE(sim().injectFault(fault));
        LogRecorder status;
        EXPECT_FALSE(client.requestUserTimeline("bob", 20, "", false, true, false));
        EXPECT_EQ(status.lastShown(), c.message);
        EXPECT_FALSE(status.showed("Received"));
    }
}

TEST_F(ApiRequestsTest, RefusedWritesReportTheServicesReason) {
    ASSERT_TRUE(client.postStatus("Only once"));
    ASSERT_TRUE(client.postRetweet(kBobTweet));

    const struct {
        std::function<bool(ApiClient&)> call;
        const char* message;
    } cases[] = {
        {[](ApiClient& c) { return c.postStatus("Only once"); }, "Status is a duplicate."},
        {[](ApiClient& c) { return c.postStatus(std::string(300, 'x')); },
         "Tweet needs to be a bit shorter."},
        {[](ApiClient& c) { return c.postRetweet(kBobTweet); },
         "You have already retweeted this Tweet."},
    };
    for (const auto& c : cases) {
        LogRecorder status;
        EXPECT_FALSE(c.call(client)) << c.message;
        EXPECT_EQ(status.lastShown(), c.message);
        ASSERT_FALSE(status.shown().empty());
        EXPECT_EQ(status.shown().back().value, "403");
    }
}

TEST_F(ApiRequestsTest, OneTlsConnectionServesManyRequests) {
    long connects = 0;
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(client.requestHomeTimeline(5, ""));
        long made = 0;
        curl_easy_getinfo(ApiClientTestPeer::curlHandle(client), CURLINFO_NUM_CONNECTS, &made);
        connects += made;
    }
    EXPECT_EQ(connects, 1);
    std::vector<LoggedRequest> requests = loggedRequests(sim());
    ASSERT_EQ(requests.size(), 10u);
    for (const LoggedRequest& request : requests) {
        EXPECT_EQ(request.connection, requests.front().connection);
    }
    EXPECT_EQ(sim().tlsConnectionCount(), 1);
}

TEST_F(ApiRequestsTest, MissingConsumerKeyIsAClearErrorWithoutARequest) {
    ApiClient unconfigured;
    LogRecorder status;
    EXPECT_FALSE(unconfigured.requestHomeTimeline(20, ""));
    EXPECT_FALSE(unconfigured.postStatus("hello"));
    EXPECT_FALSE(unconfigured.unfollowUser("bob", false));
    std::string url;
    EXPECT_FALSE(unconfigured.fetchRequestToken(url));
    EXPECT_TRUE(
        status.showed("No consumer key and secret: set QUILLON_CONSUMER_KEY and "
                      "QUILLON_CONSUMER_SECRET"));
    EXPECT_TRUE(loggedRequests(sim()).empty());
}

}  // namespace
