#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "connection/connection_events.h"
#include "connection/page_functions.h"
#include "connection/timeline_functions.h"
#include "connection/twitter.h"
#include "tests/connection/connection_fixture.h"

// Pages as the service made them, and its rate limit, as the client meets them.

namespace {

constexpr std::uint32_t kPageSize = 5;
constexpr std::int32_t kFirst = 2;
constexpr std::int32_t kNext = 1;

using Ids = std::vector<std::string>;

// The test world's file as text, with the tweets of these ids marked deleted.
std::string worldWithDeleted(const std::vector<std::string>& ids) {
    std::ifstream file(std::string(QUILLON_SOURCE_DIR) + "/sim/worlds/test.json");
    std::stringstream text;
    text << file.rdbuf();
    std::string world = text.str();
    for (const std::string& id : ids) {
        const std::string field = "\"id\": " + id + ",";
        const std::size_t at = world.find(field);
        if (at != std::string::npos) {
            world.insert(at + field.size(), " \"deleted\": true,");
        }
    }
    return world;
}

class ServicePagesTest : public SignedInTest {
protected:
    // Fetches the home timeline and gives the max_id the service received ("-" for none).
    std::string home(std::int32_t direction) {
        EXPECT_TRUE(getHomeTimeLine(kPageSize, direction)) << direction;
        const ReceivedRequest request = lastApiRequest();
        return request.has("max_id") ? request.value("max_id") : "-";
    }
};

// The service counts a page before it takes out deleted tweets and tweets the reader may not
// see. Below "Note number 1", ann's home holds five deleted tweets and a retweet of a
// suspended user's tweet, then three older notes.
TEST_F(ServicePagesTest, BelowAHoleNextKeepsShowingTheOneTweetItStartsFrom) {
    const std::string note1 = "1049935060792377345";
    home(kFirst);
    std::vector<std::uint32_t> sizes;
    for (int i = 0; i < 8; ++i) {
        home(kNext);
        sizes.push_back(twitter().pageDocument().getTweetCount());
    }
    EXPECT_EQ(sizes, (std::vector<std::uint32_t>{5, 5, 5, 5, 5, 5, 5, 4}));
    EXPECT_EQ(lastId(), note1);

    // The page from note1 holds note1 alone; every Next asks for it again, and the older
    // notes below the hole are never reached.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(home(kNext), note1);
        EXPECT_EQ(twitter().pageDocument().getTweetCount(), 1u);
        EXPECT_EQ(lastId(), note1);
    }
    const Ids ids = twitter().pagingIds();
    ASSERT_GE(ids.size(), 4u);
    EXPECT_EQ(Ids(ids.end() - 4, ids.end()), (Ids{note1, note1, note1, note1}));
}

TEST_F(ServicePagesTest, EmptyPageInTheMiddleShowsNothingAndTheNextNextStartsAgain) {
    home(kFirst);
    const std::string page1 = lastId();
    home(kNext);
    const std::string page2 = lastId();
    // Meanwhile page 2's last tweet and the four that follow it in ann's home are deleted.
    ASSERT_TRUE(
        sim().loadWorldData(worldWithDeleted({page2, "1050008041681977374", "1050005525099577373",
                                              "1050003008517177372", "1050000491934777371"})));

    EXPECT_EQ(log.record([&] { return home(kNext); }), page2);
    EXPECT_EQ(twitter().pageDocument().getTweetCount(), 0u);
    EXPECT_TRUE(log.wroteQuietly("Twitter::setDirectionIDs: No entries ()"));
    EXPECT_EQ(twitter().pagingIds(), (Ids{"", page1, page2}));
    EXPECT_EQ(twitter().pagingPosition(), 2u);

    // Next from the last element moves past the end: the newest page again.
    EXPECT_EQ(home(kNext), "-");
    EXPECT_EQ(twitter().pageDocument().getTweetCount(), kPageSize);
}

TEST_F(ServicePagesTest, RateLimitedHomeTimelineSaysSoAndTheNextWindowWorks) {
    // The home timeline's documented window: 15 requests per 15 minutes.
    ASSERT_TRUE(sim().setRateLimitEnforcement(true));
    for (int i = 0; i < 15; ++i) {
        ASSERT_TRUE(getHomeTimeLine(5, kFirst)) << i;
    }
    const std::string firstTweet = text(getTweetIDString(0));
    // The refusal says when the window ends: the connection reports that, and the program
    // tells the user when Home loads again instead of "Too many requests".
    std::vector<RateLimit> refused;
    ConnectionEvents events;
    events.rateLimit = [&](const RateLimit& limit) {
        if (limit.refused) {
            refused.push_back(limit);
        }
    };
    setConnectionEvents(std::move(events));
    EXPECT_FALSE(getHomeTimeLine(5, kFirst));
    clearConnectionEvents();
    EXPECT_NE(log.lastUserLine(),
              "ApiClient::performGet: Twitter returned: Too many requests. (429)");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].endpoint, "/1.1/statuses/home_timeline.json");
    EXPECT_EQ(refused[0].remaining, 0);
    EXPECT_GT(refused[0].reset, std::time(nullptr));
    EXPECT_EQ(text(getTweetIDString(0)), firstTweet);

    ASSERT_TRUE(sim().advanceRateWindows(900));
    EXPECT_TRUE(getHomeTimeLine(5, kFirst));
    EXPECT_EQ(text(getTweetIDString(0)), firstTweet);
}

}  // namespace
