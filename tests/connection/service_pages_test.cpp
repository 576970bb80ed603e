#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "connection/page_functions.h"
#include "connection/timeline_functions.h"
#include "connection/tweet_identifier.h"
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

// The texts of the page's tweets, first to last.
Ids pageTexts() {
    Ids texts;
    for (std::uint32_t i = 0; getTweetText(i) != nullptr; ++i) {
        texts.emplace_back(getTweetText(i));
    }
    return texts;
}

// The service counts a page before it takes out deleted tweets and tweets the reader may not
// see. Below "Note number 1", ann's home holds five deleted tweets and a retweet of a
// suspended user's tweet, then three older notes.
TEST_F(ServicePagesTest, BelowAHoleNextReachesTheOlderNotesShowingEveryTweetOnce) {
    const std::string note1 = "1049935060792377345";
    home(kFirst);
    Ids seen = pageTexts();
    Ids seenIds;
    // More Nexts than the timeline has pages: a walk that goes round in circles ends too.
    for (int i = 0; i < 20 && twitter().pageDocument().getTweetCount() > 0; ++i) {
        for (std::uint32_t k = 0; getTweetIDString(k) != nullptr; ++k) {
            EXPECT_EQ(std::count(seenIds.begin(), seenIds.end(), getTweetIDString(k)), 0)
                << getTweetText(k);
            seenIds.emplace_back(getTweetIDString(k));
        }
        const std::string last = lastId();
        EXPECT_EQ(home(kNext), identifierBelow(last));
        for (const std::string& text : pageTexts()) {
            seen.push_back(text);
        }
    }
    EXPECT_EQ(twitter().pageDocument().getTweetCount(), 0u) << "the walk reached the end";
    const auto note = std::find(seen.begin(), seen.end(), "Note number 1 from the harbour");
    ASSERT_NE(note, seen.end());
    const Ids below(note + 1, seen.end());
    EXPECT_EQ(below.size(), 3u);
    for (const std::string& text : below) {
        EXPECT_EQ(text.find("Harbour archive"), 0u) << text;
    }
}

TEST_F(ServicePagesTest, AnEmptyPageInTheMiddleIsLookedPast) {
    home(kFirst);
    const std::string page1 = lastId();
    home(kNext);
    const std::string page2 = lastId();
    // Meanwhile the five tweets that follow page 2 in ann's home are deleted: the service
    // counts the next page of five and finds nothing left to send.
    const Ids deleted = {"1050005525099577373", "1050003008517177372", "1050000491934777371",
                         "1049990425605177367", "1049987909022777366"};
    ASSERT_TRUE(sim().loadWorldData(worldWithDeleted(deleted)));
    ASSERT_TRUE(sim().clearLog());

    EXPECT_TRUE(log.record([&] { return getHomeTimeLine(kPageSize, kNext); }));
    EXPECT_TRUE(log.wroteQuietly("Twitter::setDirectionIDs: No entries ()"));
    // A second look, as far as the service reaches at once, finds the tweets behind the run.
    const std::vector<ReceivedRequest> asked = apiRequests();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].value("count"), std::to_string(kPageSize));
    EXPECT_EQ(asked[1].value("count"), std::to_string(Twitter::kLargestPage));
    EXPECT_EQ(asked[1].value("max_id"), asked[0].value("max_id"));
    ASSERT_GT(twitter().pageDocument().getTweetCount(), kPageSize);
    for (const std::string& id : deleted) {
        EXPECT_EQ(std::count(twitter().pagingIds().begin(), twitter().pagingIds().end(), id), 0);
    }
    // The page after it begins behind the fifth tweet, the last one the view shows.
    const std::string fifth = text(getTweetIDString(kPageSize - 1));
    EXPECT_EQ(twitter().pagingIds(), (Ids{"", page1, page2, fifth}));
    EXPECT_EQ(home(kNext), identifierBelow(fifth));
    EXPECT_NE(text(getTweetIDString(0)), fifth);
}

TEST_F(ServicePagesTest, RateLimitedHomeTimelineSaysSoAndTheNextWindowWorks) {
    // The home timeline's documented window: 15 requests per 15 minutes.
    ASSERT_TRUE(sim().setRateLimitEnforcement(true));
    for (int i = 0; i < 15; ++i) {
        ASSERT_TRUE(getHomeTimeLine(5, kFirst)) << i;
    }
    const std::string firstTweet = text(getTweetIDString(0));
    EXPECT_FALSE(getHomeTimeLine(5, kFirst));
    EXPECT_EQ(log.lastUserLine(),
              "ApiClient::performGet: Twitter returned: Too many requests. (429)");
    EXPECT_EQ(text(getTweetIDString(0)), firstTweet);

    ASSERT_TRUE(sim().advanceRateWindows(900));
    EXPECT_TRUE(getHomeTimeLine(5, kFirst));
    EXPECT_EQ(text(getTweetIDString(0)), firstTweet);
}

}  // namespace
