// The conversation of a tweet as one page: the tweets it answers, the tweet, the replies.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "connection/page_direction.h"
#include "connection/page_functions.h"
#include "connection/timeline_functions.h"
#include "tests/connection/connection_fixture.h"

namespace {

// The two threads of the test world: hana's kayak trip, four replies deep with a second reply
// to its start, and the paddle thread, whose first tweet ivo deleted.
constexpr const char* kTrip = "1050294932075577344";
constexpr const char* kCountMeIn = "1050297448657977344";
constexpr const char* kBoathouse = "1050299965240377344";
constexpr const char* kSeeYou = "1050302481822777344";
constexpr const char* kTrailer = "1050304998405177344";
constexpr const char* kShed = "1050312548152377344";
constexpr const char* kMine = "1050315064734777344";
constexpr const char* kGlad = "1050317581317177344";

class ConversationTest : public SignedInTest {
protected:
    // The page's tweet ids, in order.
    static std::vector<std::string> pageIds() {
        std::vector<std::string> ids;
        for (std::uint32_t i = 0; getTweetDate(i) != nullptr; ++i) {
            ids.push_back(text(getTweetIDString(i)));
        }
        return ids;
    }

    // The ids of the tweets asked for one by one, in order.
    std::vector<std::string> shownIds() {
        std::vector<std::string> ids;
        for (const ReceivedRequest& request : apiRequests()) {
            const std::string prefix = "/1.1/statuses/show/";
            if (request.path.rfind(prefix, 0) == 0) {
                EXPECT_EQ(request.value("include_my_retweet"), "1");
                ids.push_back(
                    request.path.substr(prefix.size(), request.path.size() - prefix.size() - 5));
            }
        }
        return ids;
    }
};

TEST_F(ConversationTest, ThreadsReadOldestFirstWithTheRepliesFound) {
    const struct {
        const char* what;
        const char* tweet;
        std::vector<std::string> page;
        std::vector<std::string> asked;  // the tweets fetched one by one
        bool cutShort;
        const char* author;  // whose replies were searched
    } cases[] = {
        {"the last reply",
         kSeeYou,
         {kTrip, kCountMeIn, kBoathouse, kSeeYou},
         {kSeeYou, kBoathouse, kCountMeIn, kTrip},
         false,
         "ivo"},
        // Only direct replies: the boathouse answers "count me in", not the trip.
        {"the start", kTrip, {kTrip, kCountMeIn, kTrailer}, {kTrip}, false, "hana"},
        {"the middle",
         kCountMeIn,
         {kTrip, kCountMeIn, kBoathouse},
         {kCountMeIn, kTrip},
         false,
         "ivo"},
        {"a thread whose start was deleted",
         kGlad,
         {kShed, kMine, kGlad},
         {kGlad, kMine, kShed},
         true,
         "hana"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim().clearLog();
        ASSERT_TRUE(getConversation(c.tweet));
        EXPECT_EQ(pageIds(), c.page);
        EXPECT_EQ(text(getConversationTweetID()), c.tweet);
        EXPECT_EQ(conversationCutShort(), c.cutShort);
        std::vector<std::string> asked = shownIds();
        // The deleted start was asked for and not found.
        if (c.cutShort) {
            ASSERT_FALSE(asked.empty());
            asked.pop_back();
        }
        EXPECT_EQ(asked, c.asked);
        const ReceivedRequest search = lastApiRequest();
        EXPECT_EQ(search.path, "/1.1/search/tweets.json");
        EXPECT_EQ(search.value("q"), std::string("to%3A") + c.author);
        EXPECT_EQ(search.value("since_id"), c.tweet);
    }
}

TEST_F(ConversationTest, ADeletedTweetLeavesThePageAndThePagingAsTheyWere) {
    ASSERT_TRUE(getHomeTimeLine(5, kFirstPage));
    const std::vector<std::string> page = pageIds();
    const std::vector<std::string> paging = twitter().pagingIds();
    EXPECT_FALSE(getConversation("1049919961297977848"));
    EXPECT_EQ(pageIds(), page);
    EXPECT_EQ(log.lastShown(), "Twitter returned: Not found");
    EXPECT_EQ(getConversationTweetID(), nullptr) << "a timeline page is no conversation";

    // A conversation leaves the paging alone: Next after it goes on from the home page.
    ASSERT_TRUE(getConversation(kSeeYou));
    EXPECT_EQ(twitter().pagingIds(), paging);
}

TEST_F(ConversationTest, TheWalkUpStopsAfterTwentySteps) {
    // ann answering herself, 25 tweets in a row.
    const SimAccount ann = sim().account("ann");
    std::string world = R"({"clock": "2018-10-12T12:00:00Z", "apps": [{"consumer_key": ")" +
                        sim().consumerKey() + R"(", "consumer_secret": ")" +
                        sim().consumerSecret() +
                        R"("}], "users": [{"id": 7, "screen_name": "ann"}], "tweets": [)";
    for (int n = 1; n <= 25; ++n) {
        world += std::string(n > 1 ? ", " : "") + R"({"id": )" + std::to_string(1000 + n) +
                 R"(, "created_at": "2018-10-12T10:)" + (n < 10 ? "0" : "") + std::to_string(n) +
                 R"(:00Z", "user": "ann", "text": "Step )" + std::to_string(n) + "\"" +
                 (n > 1 ? R"(, "in_reply_to": )" + std::to_string(999 + n) : "") + "}";
    }
    world += R"(], "tokens": [{"user": "ann", "token": ")" + ann.token + R"(", "secret": ")" +
             ann.tokenSecret + R"("}]})";
    ASSERT_TRUE(sim().loadWorldData(world));
    sim().clearLog();

    ASSERT_TRUE(getConversation("1025"));
    const std::vector<std::string> page = pageIds();
    ASSERT_EQ(page.size(), 21u);
    EXPECT_EQ(page.front(), "1005");
    EXPECT_EQ(page.back(), "1025");
    EXPECT_TRUE(conversationCutShort());
    EXPECT_EQ(shownIds().size(), 21u) << "each tweet once, and none beyond the twentieth step";
}

}  // namespace
