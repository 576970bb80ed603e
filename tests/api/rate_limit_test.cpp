#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "api/rate_limit_headers.h"
#include "tests/api/api_client_test_peer.h"
#include "tests/support/log_recorder.h"
#include "tests/support/sim_client.h"

namespace {

TEST(RateLimitHeaders, EachOfTheThreeLinesIsTakenWhateverItsCase) {
    const struct {
        const char* line;
        bool taken;
        std::int64_t limit;
        std::int64_t remaining;
        std::time_t reset;
    } cases[] = {
        {"x-rate-limit-limit: 15\r\n", true, 15, -1, 0},
        {"X-Rate-Limit-Remaining: 0\r\n", true, -1, 0, 0},
        {"x-rate-limit-reset: 1539345600\r\n", true, -1, -1, 1539345600},
        {"x-rate-limit-limit:900", true, 900, -1, 0},
        {"x-rate-limit-remaining:  7 \r\n", true, -1, 7, 0},
        {"x-rate-limit-reset: soon\r\n", true, -1, -1, 0},
        {"x-rate-limit-remaining: -3\r\n", true, -1, -1, 0},
        {"x-rate-limit-limit: 15 requests\r\n", true, -1, -1, 0},
        {"x-rate-limit-class: 7\r\n", false, -1, -1, 0},
        {"content-length: 12\r\n", false, -1, -1, 0},
        {"x-rate-limit\r\n", false, -1, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        RateLimitHeaders headers;
        EXPECT_EQ(takeRateLimitHeader(c.line, headers), c.taken);
        EXPECT_EQ(headers.limit, c.limit);
        EXPECT_EQ(headers.remaining, c.remaining);
        EXPECT_EQ(headers.reset, c.reset);
    }
}

class AnswerLimitsTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        useSim(sim());
        signAs(client, sim(), "ann");
        client.setAnswerObserver([this](const ApiClient& answered) {
            Seen seen;
            seen.path = answered.lastRequestPath();
            seen.limits = answered.lastRateLimit();
            seen.status = answered.lastResponseStatus();
            this->seen.push_back(seen);
        });
    }

    struct Seen {
        std::string path;
        RateLimitHeaders limits;
        unsigned status = 0;
    };
    std::vector<Seen> seen;
    ApiClient client;
};

TEST_F(AnswerLimitsTest, EveryAnswerIsSeenWithItsPathAndLimits) {
    const std::time_t before = std::time(nullptr);
    ASSERT_TRUE(client.requestHomeSince(""));
    ASSERT_TRUE(client.requestHomeTimeline(2, ""));
    ASSERT_TRUE(client.requestMentionsSince("1"));
    ASSERT_TRUE(client.postStatus("No limits on writes here"));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].path, "/1.1/statuses/home_timeline.json");
    EXPECT_EQ(seen[0].limits.limit, 15);
    EXPECT_EQ(seen[0].limits.remaining, 14);
    EXPECT_GE(seen[0].limits.reset, before + 900 - 2);
    EXPECT_LE(seen[0].limits.reset, std::time(nullptr) + 900 + 2);
    EXPECT_EQ(seen[1].limits.remaining, 13) << "one window for both home requests";
    EXPECT_EQ(seen[1].limits.reset, seen[0].limits.reset);
    EXPECT_EQ(seen[2].path, "/1.1/statuses/mentions_timeline.json");
    EXPECT_EQ(seen[2].limits.limit, 75);
    EXPECT_EQ(seen[3].path, "/1.1/statuses/update.json");
    EXPECT_FALSE(seen[3].limits.present()) << "limits of one answer do not stay for the next";
    EXPECT_EQ(seen[3].status, 200u);
}

TEST_F(AnswerLimitsTest, NoAnswerIsNothingToSee) {
    SimFault close;
    close.kind = "close";
    ASSERT_TRUE(sim().injectFault(close));
    EXPECT_FALSE(client.requestHomeSince(""));
    EXPECT_TRUE(seen.empty());
}

TEST_F(AnswerLimitsTest, SpentWindowIsToldInTheProgramsWordsOnlyWhenItsEndIsKnown) {
    const struct {
        const char* what;
        std::vector<std::string> dropped;
        std::string shown;
    } cases[] = {
        {"with its end", {}, "Receiving home timeline..."},
        {"without its end", {"x-rate-limit-reset"}, "Twitter returned: Too many requests."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        SimFault spent;
        spent.kind = "rate_limit";
        spent.dropHeaders = c.dropped;
        ASSERT_TRUE(sim().injectFault(spent));
        LogRecorder status;
        EXPECT_FALSE(client.requestHomeTimeline(2, ""));
        EXPECT_EQ(status.lastShown(), c.shown) << "the last the status line is told";
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].status, 429u);
        EXPECT_EQ(seen[0].limits.remaining, 0);
    }
}

TEST_F(AnswerLimitsTest, ClientWorkingUnaskedTellsTheUserNothing) {
    client.setReportsStatus(false);
    const struct {
        const char* kind;
        int status;
    } cases[] = {{"status", 500}, {"status", 401}, {"truncated", 0}, {"close", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        SimFault fault;
        fault.kind = c.kind;
        fault.status = c.status;
        ASSERT_TRUE(sim().injectFault(fault));
        LogRecorder status;
        EXPECT_FALSE(status.record([&] { return client.requestMentionsSince("5"); }));
        EXPECT_TRUE(status.shown().empty()) << status.lastUserLine();
        EXPECT_FALSE(status.lines().empty()) << "the debug log still says what happened";
    }
    LogRecorder status;
    EXPECT_TRUE(client.requestHomeSince("5"));
    EXPECT_TRUE(status.shown().empty()) << status.lastUserLine();
}

}  // namespace
