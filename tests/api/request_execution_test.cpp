#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "diag/debug_log.h"
#include "files/image_record.h"
#include "tests/api/api_client_test_peer.h"
#include "tests/support/log_recorder.h"
#include "tests/support/scoped_temp_dir.h"
#include "tests/support/sim_client.h"

namespace {

constexpr const char* kHome = "/1.1/statuses/home_timeline.json";

class RequestExecutionTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        useSim(sim());
        signAs(client, sim(), "ann");
    }

    std::string homeUrl() const { return sim().baseUrl() + kHome + "?count=5"; }

    bool inject(SimFault fault) {
        if (fault.path.empty() || fault.path == "*") {
            fault.path = kHome;
        }
        return sim().injectFault(fault);
    }

    ApiClient client;
};

TEST_F(RequestExecutionTest, GetStatusesMapToTheirMessages) {
    const struct {
        const char* kind;
        int status;
        const char* message;
    } cases[] = {
        {"status", 400, "Twitter returned: Bad Request"},
        {"status", 401, "Unauthorized, add or switch user"},
        {"status", 403, "Twitter returned: Forbidden, maybe too many requests"},
        {"status", 404, "Twitter returned: Not found"},
        {"status", 406, "Twitter returned: Not acceptable. Invalid search request?"},
        {"status", 418, "Twitter returned unknown error"},
        {"rate_limit", 429, "Twitter returned: Too many requests."},
        {"status", 500, "Twitter returned: Internal server error."},
        {"status", 502, "Twitter returned: Bad gateway."},
        {"html", 503, "Twitter returned: Service unavailable."},
        {"status", 504, "Twitter returned: Gateway timeout."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        SimFault fault;
        fault.kind = c.kind;
        fault.status = c.status;
        ASSERT_TRUE(inject(fault));
        LogRecorder status;
        EXPECT_FALSE(client.performGet(homeUrl()));
        EXPECT_EQ(status.lastShown(), c.message);
        ASSERT_FALSE(status.shown().empty());
        EXPECT_EQ(status.shown().back().value, std::to_string(c.status));
        // The refusal's body stays readable.
        std::string body;
        client.lastResponseText(body);
        EXPECT_FALSE(body.empty());
    }
}

TEST_F(RequestExecutionTest, OkGetIsTrueAndSaysNothingOnTheStatusLine) {
    LogRecorder log;
    EXPECT_TRUE(log.record([&] { return client.performGet(homeUrl()); }));
    EXPECT_TRUE(log.shown().empty());
    EXPECT_TRUE(log.wroteQuietly("ApiClient::performGet: Twittern returned ok (200)"));
    std::string body;
    client.lastResponseText(body);
    EXPECT_EQ(body.front(), '[');
    EXPECT_EQ(body.back(), ']');
}

TEST_F(RequestExecutionTest, WrongTokenSecretIsUnauthorized) {
    client.auth().setOAuthTokenSecret("not-the-secret");
    LogRecorder status;
    EXPECT_FALSE(client.performGet(homeUrl()));
    EXPECT_EQ(status.lastShown(), "Unauthorized, add or switch user");
    std::vector<LoggedRequest> requests = loggedRequests(sim());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].signatureOk);
}

TEST_F(RequestExecutionTest, WriteStatusesOutside2xxAreFailures) {
    const struct {
        const char* kind;
        int status;
        bool unfollow;
        const char* message;
    } cases[] = {
        // The service's JSON explanation wins over the table.
        {"status", 403, false, "Forbidden."},
        {"status", 500, true, "Internal error"},
        // Without one, the table speaks.
        {"html", 503, false, "Twitter returned: Service unavailable."},
        {"html", 418, true, "Twitter returned unknown error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.unfollow ? "unfollow " : "follow ") + std::to_string(c.status));
        SimFault fault;
        fault.kind = c.kind;
        fault.status = c.status;
        fault.path = "/1.1/friendships/*";
        ASSERT_TRUE(sim().injectFault(fault));
        LogRecorder status;
        bool done =
            c.unfollow ? client.unfollowUser("bob", false) : client.followUser("frank", false);
        EXPECT_FALSE(done);
        EXPECT_EQ(status.lastShown(), c.message);
    }
    // Without faults both go through.
    EXPECT_TRUE(client.followUser("frank", false));
    EXPECT_TRUE(client.unfollowUser("bob", false));
}

TEST_F(RequestExecutionTest, BrokenTransfersReportTheCurlError) {
    for (const char* kind : {"close", "truncated"}) {
        SCOPED_TRACE(kind);
        SimFault fault;
        fault.kind = kind;
        ASSERT_TRUE(inject(fault));
        LogRecorder log(LogRecorder::Scope::EveryLine);
        EXPECT_FALSE(client.performGet(homeUrl()));
        // The status line ends with the failure; libcurl's text is in the debug log only.
        const std::string failure = "ApiClient::performGet: Could not connect to twitter. (";
        ASSERT_EQ(log.userLines().size(), 1u);
        EXPECT_EQ(log.userLines()[0].rfind(failure, 0), 0u);
        EXPECT_NE(std::atoi(log.userLines()[0].c_str() + failure.size()), 0);
        std::string error;
        client.lastCurlErrorText(error);
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(log.wroteQuietly("ApiClient::performGet: Error buffer (" + error + ")"));
    }
    // The next request starts clean and works.
    EXPECT_TRUE(client.performGet(homeUrl()));
    std::string error;
    client.lastCurlErrorText(error);
    EXPECT_EQ(error, "");
}

TEST_F(RequestExecutionTest, WriteWithoutAnswerHasAnUnknownOutcome) {
    const struct {
        const char* what;
        std::function<bool()> write;
        const char* path;
    } cases[] = {
        {"post", [this] { return client.postStatus("lost"); }, "/1.1/statuses/update.json"},
        {"unfollow", [this] { return client.unfollowUser("bob", false); },
         "/1.1/friendships/destroy.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimFault fault;
        fault.kind = "close";
        fault.path = c.path;
        ASSERT_TRUE(sim().injectFault(fault));
        LogRecorder status;
        EXPECT_FALSE(c.write());
        EXPECT_EQ(status.lastShown(), "No answer from twitter, the outcome is unknown");
        // libcurl names a connection closed before any answer differently per protocol.
        const CURLcode expected =
            SimServer::http2Offered() ? CURLE_PARTIAL_FILE : CURLE_GOT_NOTHING;
        EXPECT_EQ(status.shown().back().value, std::to_string(expected));
    }
}

TEST_F(RequestExecutionTest, WriteIsNeverResentOnAClosedKeptAliveConnection) {
    // A read leaves a kept-alive connection behind; the service then closes the
    // connection that carries the write without answering.
    ASSERT_TRUE(client.performGet(homeUrl()));
    SimFault fault;
    fault.kind = "close";
    fault.path = "/1.1/statuses/update.json";
    ASSERT_TRUE(sim().injectFault(fault));
    EXPECT_FALSE(client.postStatus("Sent once"));

    std::vector<LoggedRequest> requests = loggedRequests(sim());
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_NE(requests[1].connection, requests[0].connection);

    // The next write goes out once, on a connection of its own, and is carried out.
    ASSERT_TRUE(client.postStatus("Sent once"));
    requests = loggedRequests(sim());
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_NE(requests[2].connection, requests[1].connection);
    EXPECT_NE(requests[2].connection, requests[0].connection);
    EXPECT_EQ(sim().worldState()["posted"].Size(), 1u);

    // Reads go on sharing one connection.
    ASSERT_TRUE(client.performGet(homeUrl()));
    ASSERT_TRUE(client.performGet(homeUrl()));
    requests = loggedRequests(sim());
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[4].connection, requests[3].connection);
}

// Writes leave no connection behind: a read that meets a closed connection is resent once,
// on a fresh one, and not once more for every connection a write used (over HTTP/1.1 each
// such connection was one more resend with the same nonce).
TEST_F(RequestExecutionTest, AReadIsResentAtMostOnceAfterWrites) {
    ASSERT_TRUE(client.performGet(homeUrl()));
    ASSERT_TRUE(client.followUser("frank", false));
    ASSERT_TRUE(client.postStatus("first of three"));
    ASSERT_TRUE(client.unfollowUser("bob", false));
    ASSERT_TRUE(sim().clearLog());

    // Every connection the read goes out on now closes without an answer.
    SimFault fault;
    fault.kind = "close";
    fault.count = 10;
    ASSERT_TRUE(inject(fault));
    EXPECT_FALSE(client.performGet(homeUrl()));

    const std::vector<LoggedRequest> sent = loggedRequests(sim());
    ASSERT_FALSE(sent.empty());
    EXPECT_LE(sent.size(), 2u) << "sent once, and resent at most once";
    for (const LoggedRequest& request : sent) {
        EXPECT_EQ(request.path, kHome);
        EXPECT_EQ(oauthParameter(request.authorization, "oauth_nonce"),
                  oauthParameter(sent[0].authorization, "oauth_nonce"));
    }
}

// A write that gets no answer gives up after the stall time as a read does: the form it sent
// does not count as a transfer that keeps moving. The service answers after four seconds;
// a write that waited the stall time of one second has given up long before.
TEST_F(RequestExecutionTest, AnUnansweredWriteGivesUpAfterTheStallTime) {
    useSim(sim(), 1);
    const struct {
        const char* what;
        std::function<bool()> write;
        const char* path;
    } cases[] = {
        {"post", [this] { return client.postStatus("slow"); }, "/1.1/statuses/update.json"},
        {"unfollow", [this] { return client.unfollowUser("bob", false); },
         "/1.1/friendships/destroy.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimFault fault;
        fault.kind = "stall_before";
        fault.seconds = 4;
        fault.path = c.path;
        ASSERT_TRUE(sim().injectFault(fault));
        LogRecorder status;
        EXPECT_FALSE(c.write());
        EXPECT_EQ(status.lastShown(), "No answer from twitter, the outcome is unknown");
    }
    // Answered writes go through.
    EXPECT_TRUE(client.postStatus("not slow"));
}

TEST_F(RequestExecutionTest, StalledTransfersEndWithTheFailureMessage) {
    useSim(sim(), 1);
    for (const char* kind : {"stall_before", "stall_mid"}) {
        SCOPED_TRACE(kind);
        SimFault fault;
        fault.kind = kind;
        fault.seconds = 120;
        ASSERT_TRUE(inject(fault));
        LogRecorder status;
        EXPECT_FALSE(client.performGet(homeUrl()));
        ASSERT_EQ(status.shown().size(), 1u);
        EXPECT_EQ(status.shown()[0].message, "Could not connect to twitter.");
        EXPECT_EQ(status.shown()[0].value, std::to_string(CURLE_OPERATION_TIMEDOUT));
    }
    EXPECT_TRUE(client.performGet(homeUrl()));
}

TEST_F(RequestExecutionTest, SlowButMovingTransferCompletes) {
    // A pause shorter than the stall limit is no stall.
    useSim(sim(), 5);
    SimFault fault;
    fault.kind = "stall_mid";
    fault.seconds = 1;
    ASSERT_TRUE(inject(fault));
    EXPECT_TRUE(client.performGet(homeUrl()));
}

TEST_F(RequestExecutionTest, ServiceClockOffsetSignsTheNextRequest) {
    // Far enough ahead that a request signed with the local clock is refused.
    ASSERT_TRUE(sim().setClockSkew(1000));
    EXPECT_FALSE(client.performGet(homeUrl()));
    EXPECT_GE(client.timeOffset(), 999);
    EXPECT_LE(client.timeOffset(), 1001);

    std::time_t before = std::time(nullptr);
    EXPECT_TRUE(client.performGet(homeUrl()));
    std::time_t after = std::time(nullptr);

    std::vector<LoggedRequest> requests = loggedRequests(sim());
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].signatureOk);
    EXPECT_TRUE(requests[1].signatureOk) << requests[1].verdict;
    long stamp = std::atol(oauthParameter(requests[1].authorization, "oauth_timestamp").c_str());
    EXPECT_GE(stamp, before + 999);
    EXPECT_LE(stamp, after + 1001);
}

TEST_F(RequestExecutionTest, OnlyTheLowerCaseDateHeaderSetsTheOffset) {
    if (SimServer::http2Offered()) {
        GTEST_SKIP() << "HTTP/2 carries header names in lower case only";
    }
    // Within the service's timestamp window, so both requests are accepted.
    ASSERT_TRUE(sim().setClockSkew(200));
    EXPECT_TRUE(client.performGet(homeUrl()));
    ASSERT_GE(client.timeOffset(), 199);

    // The service's own "date:" (back at the machine's time) comes first, a capitalised
    // one far ahead follows; only the first counts.
    ASSERT_TRUE(sim().setClockSkew(0));
    std::time_t ahead = std::time(nullptr) + 5000;
    std::tm utc{};
    gmtime_r(&ahead, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    SimFault fault;
    fault.kind = "headers";
    fault.headers = {{"Date", text}};
    ASSERT_TRUE(inject(fault));
    EXPECT_TRUE(client.performGet(homeUrl()));
    EXPECT_GE(client.timeOffset(), -1);
    EXPECT_LE(client.timeOffset(), 1);
}

TEST_F(RequestExecutionTest, ResponseWithoutDateKeepsTheOffset) {
    ASSERT_TRUE(sim().setClockSkew(100));
    EXPECT_TRUE(client.performGet(homeUrl()));
    std::int32_t offset = client.timeOffset();
    ASSERT_GE(offset, 99);
    SimFault fault;
    fault.kind = "headers";
    fault.dropHeaders = {"date"};
    ASSERT_TRUE(inject(fault));
    EXPECT_TRUE(client.performGet(homeUrl()));
    EXPECT_EQ(client.timeOffset(), offset);
}

TEST_F(RequestExecutionTest, TakesHttp2WhenTheServiceOffersIt) {
    EXPECT_TRUE(client.performGet(homeUrl()));
    EXPECT_TRUE(client.performGet(homeUrl()));
    const std::string expected = SimServer::http2Offered() ? "h2" : "http/1.1";
    EXPECT_EQ(sim().tlsProtocols(), std::vector<std::string>{expected});
}

TEST_F(RequestExecutionTest, ProgressCountersFollowContentLength) {
    ApiClient::bytesReceived = 7;
    ApiClient::bytesExpected = 3;
    ASSERT_TRUE(client.performGet(homeUrl()));
    std::string body;
    client.lastResponseText(body);
    EXPECT_EQ(ApiClient::bytesExpected, static_cast<std::int32_t>(body.size()));
    EXPECT_EQ(ApiClient::bytesReceived, body.size());
}

TEST_F(RequestExecutionTest, ProgressCountersKeepCountingWithoutContentLength) {
    SimFault fault;
    fault.kind = "chunked";
    ASSERT_TRUE(inject(fault));
    ApiClient::bytesReceived = 7;
    ApiClient::bytesExpected = 3;
    ASSERT_TRUE(client.performGet(homeUrl()));
    std::string body;
    client.lastResponseText(body);
    ASSERT_FALSE(body.empty());
    EXPECT_EQ(ApiClient::bytesExpected, 3);
    EXPECT_EQ(ApiClient::bytesReceived, 7 + body.size());
}

TEST_F(RequestExecutionTest, EachRequestStartsFromAClearState) {
    // A DELETE, a POST, then a GET: neither repeats the method nor keeps the old body. The
    // DELETE's verdict does not matter here, only that it went out.
    client.sendDelete(sim().baseUrl() + "/1.1/friendships/destroy.json?screen_name=bob&");
    ASSERT_TRUE(client.postStatus("between"));
    std::string postAnswer;
    client.lastResponseText(postAnswer);
    ASSERT_NE(postAnswer.find("between"), std::string::npos);

    SimFault fault;
    fault.kind = "not_json";
    fault.body = "";
    ASSERT_TRUE(inject(fault));
    EXPECT_TRUE(client.performGet(homeUrl()));
    std::string body;
    client.lastResponseText(body);
    EXPECT_EQ(body, "");

    std::vector<LoggedRequest> requests = loggedRequests(sim());
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "DELETE");
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[2].method, "GET");
    EXPECT_EQ(requests[2].body, "");
    EXPECT_EQ(requests[2].authorization.find("status="), std::string::npos);
}

TEST_F(RequestExecutionTest, TokenGetUsesTheGivenHeaderAndOnlyAccepts200) {
    LogRecorder status;
    EXPECT_FALSE(
        client.performTokenGet(homeUrl(), "Authorization: OAuth oauth_consumer_key=\"x\""));
    std::vector<LoggedRequest> requests = loggedRequests(sim());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].authorization, "OAuth oauth_consumer_key=\"x\"");
    // An API request without oauth_token is bad authentication data to the service.
    EXPECT_EQ(requests[0].status, 400);
    // No status-table message: the sign-in reports its own failure.
    EXPECT_TRUE(status.shown().empty());
}

}  // namespace

namespace {

// Every transfer verifies the certificate: the signed requests, and the pictures, which
// start from a reset handle.
TEST(RequestTls, RefusedCertificateFetchesNothing) {
    const struct {
        const char* what;
        std::function<bool(ApiClient&, SimServer&, const std::string& cacheDir)> fetch;
        const char* lastShown;  // the status line in the end, for CURLE_PEER_FAILED_VERIFICATION
    } cases[] = {
        {"signed GET",
         [](ApiClient& c, SimServer&, const std::string&) { return c.requestHomeTimeline(5, ""); },
         "ApiClient::performGet: Could not connect to twitter."},
        // A write refused before it went out is no unknown outcome.
        {"signed POST",
         [](ApiClient& c, SimServer&, const std::string&) { return c.postStatus("never sent"); },
         "ApiClient::performPost: ApiClient error"},
        {"picture",
         [](ApiClient& c, SimServer& server, const std::string& cacheDir) {
             return c.getImage(ImageRecord(server.baseUrl() + "/profile_images/1/x_normal.png",
                                           false, cacheDir + "/"));
         },
         nullptr},
    };
    for (const char* mode : {"untrusted", "wrong-host"}) {
        SimStartOptions options;
        options.certMode = mode;
        SimServer server(options);
        ASSERT_TRUE(server.started()) << server.startError();
        useSim(server);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(mode) + ", " + c.what);
            ApiClient client;
            signAs(client, server, "ann");
            ScopedTempDir cache("quillon-cache");
            LogRecorder log(LogRecorder::Scope::EveryLine);

            EXPECT_FALSE(c.fetch(client, server, cache.path()));

            std::string error;
            client.lastCurlErrorText(error);
            EXPECT_FALSE(error.empty());
            if (c.lastShown != nullptr) {
                ASSERT_FALSE(log.userLines().empty());
                EXPECT_EQ(log.userLines().back(),
                          std::string(c.lastShown) + " (" +
                              std::to_string(CURLE_PEER_FAILED_VERIFICATION) + ")");
            }
            EXPECT_TRUE(std::filesystem::is_empty(cache.path()));
            EXPECT_TRUE(loggedRequests(server).empty());
        }
        // libcurl's text stays in the debug log.
        ApiClient client;
        signAs(client, server, "ann");
        LogRecorder log(LogRecorder::Scope::EveryLine);
        EXPECT_FALSE(client.requestHomeTimeline(5, ""));
        std::string error;
        client.lastCurlErrorText(error);
        EXPECT_TRUE(log.wroteQuietly("ApiClient::performGet: Error buffer (" + error + ")"));
    }
}

TEST(ApiClientConstruction, LogsItsStartAndTheLibraryVersion) {
    LogRecorder log;
    const auto client = log.record([] { return std::make_unique<ApiClient>(); });
    EXPECT_TRUE(client->hasCurlHandle());
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().front(), "ApiClient: Initialize... ()");
    EXPECT_TRUE(log.wroteQuietly("ApiClient: Initialized ()"));
    EXPECT_TRUE(log.wroteQuietly(std::string("ApiClient: Version (") +
                                 curl_version_info(CURLVERSION_NOW)->version + ")"));
}

}  // namespace
