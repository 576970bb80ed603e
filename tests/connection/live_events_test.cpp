// What the connection reports for the live timeline: the pages it stores, the rate limits of
// its answers, the background refresh, and a kept page's documents taken back.
#include <string>
#include <vector>

#include "connection/connection_events.h"
#include "connection/connection_state.h"
#include "connection/kept_documents.h"
#include "connection/page_direction.h"
#include "connection/refresh_requests.h"
#include "connection/timeline_functions.h"
#include "tests/connection/connection_fixture.h"

namespace {

// The endpoint paths that the StoredPage and RateLimit events are compared against.
constexpr const char* kHome = "/1.1/statuses/home_timeline.json";
constexpr const char* kMentions = "/1.1/statuses/mentions_timeline.json";

// Without an input loop every event is delivered at once, on this thread.
class LiveEventsTest : public SignedInTest {
protected:
    // Appends each stored-page and rate-limit event to pages and limits, so the test can check
    // them right after each load.
    void SetUp() override {
        SignedInTest::SetUp();
        ConnectionEvents events;
        events.pageStored = [this](const StoredPage& page) { pages.push_back(page); };
        events.rateLimit = [this](const RateLimit& limit) { limits.push_back(limit); };
        setConnectionEvents(std::move(events));
    }
    // Events are cleared first, so nothing appends to this fixture's vectors while refreshes stop
    // and the base tears down.
    void TearDown() override {
        clearConnectionEvents();
        stopRefreshes();
        SignedInTest::TearDown();
    }

    static std::string shownId(std::uint32_t i) {
        return text(twitter().pageDocument().getTweetIDString(i));
    }

    std::vector<StoredPage> pages;
    std::vector<RateLimit> limits;
};

// The steps run in order on one account. After Home and Next, page 2 is shown, so its reload does
// not begin at the newest tweet. Pred returns to page 1, whose reload does.
TEST_F(LiveEventsTest, EveryStoredPageSaysWhereItCameFromAndWhetherItBeginsAtTheNewest) {
    const struct {
        const char* what;
        bool home;
        std::int32_t direction;
        bool fromNewest;
    } steps[] = {
        {"Home", true, kFirstPage, true},
        {"Next", true, kNextPage, false},
        {"Reload of page 2", true, kReloadPage, false},
        {"Pred", true, kPreviousPage, true},
        {"Reload of page 1", true, kReloadPage, true},
        {"Mentions", false, kFirstPage, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // Cleared for each step, so exactly one event must come from each load.
        pages.clear();
        ASSERT_TRUE(step.home ? getHomeTimeLine(3, step.direction)
                              : getMentionsTimeLine(3, step.direction));
        ASSERT_EQ(pages.size(), 1u);
        const StoredPage& page = pages.front();
        EXPECT_EQ(page.endpoint, step.home ? kHome : kMentions);
        EXPECT_EQ(page.account, "ann");
        EXPECT_EQ(page.tweets, twitter().pageDocument().getTweetCount());
        EXPECT_EQ(page.newestId, shownId(0));
        // With 3 tweets per page, the oldest tweet is at index 3 - 1 = 2.
        EXPECT_EQ(page.oldestId, shownId(page.tweets - 1));
        EXPECT_EQ(page.fromNewest, step.fromNewest);
    }
    // A status 500 makes the next load fail, and a failed load must report no stored page.
    SimFault fails;
    fails.kind = "status";
    fails.status = 500;
    ASSERT_TRUE(sim().injectFault(fails));
    pages.clear();
    EXPECT_FALSE(getHomeTimeLine(3, kFirstPage));
    EXPECT_TRUE(pages.empty()) << "nothing stored, nothing reported";
}

TEST_F(LiveEventsTest, EveryAnswerWithLimitsReportsThemForItsEndpointAndAccount) {
    ASSERT_TRUE(getHomeTimeLine(2, kFirstPage));
    ASSERT_TRUE(getUserTimeLine("bob", 2, kFirstPage));
    // Home yields one limit. Bob's timeline yields two, first for the users/show lookup and then
    // for the timeline itself, so three limits arrive in that order.
    ASSERT_EQ(limits.size(), 3u);
    EXPECT_EQ(limits[0].endpoint, kHome);
    EXPECT_EQ(limits[0].account, "ann");
    EXPECT_EQ(limits[0].limit, 15);
    EXPECT_EQ(limits[0].remaining, 14);
    EXPECT_GT(limits[0].reset, 0);
    EXPECT_FALSE(limits[0].refused);
    EXPECT_EQ(limits[1].endpoint, "/1.1/users/show.json");
    EXPECT_EQ(limits[2].endpoint, "/1.1/statuses/user_timeline.json");

    // The rate_limit fault refuses the reload with 429. It still reports a limit, with refused set
    // and remaining at 0.
    SimFault spent;
    spent.kind = "rate_limit";
    ASSERT_TRUE(sim().injectFault(spent));
    limits.clear();
    EXPECT_FALSE(getHomeTimeLine(2, kReloadPage));
    ASSERT_EQ(limits.size(), 1u);
    EXPECT_TRUE(limits[0].refused);
    EXPECT_EQ(limits[0].remaining, 0);
    EXPECT_EQ(lastPageRequestStatus(), 429u);
    EXPECT_TRUE(lastPageRefusedForRateLimit());
}

TEST_F(LiveEventsTest, RefreshAsksSinceATweetAndLeavesThePageAndThePagingAlone) {
    ASSERT_TRUE(getHomeTimeLine(3, kFirstPage));
    const std::string newest = shownId(0);
    ASSERT_TRUE(getHomeTimeLine(3, kNextPage));
    const std::vector<std::string> paging = twitter().pagingIds();
    const auto position = twitter().pagingPosition();
    const std::string page = twitter().pageDocument().text();
    // Bob's new tweet is the only home tweet newer than the newest tweet of page 1, so exactly one
    // comes back.
    const std::string bobs = sim().postTweet("bob", "Kettle's on");
    // With the log and limits cleared, only the refresh's own two requests and two limits are
    // counted.
    ASSERT_TRUE(sim().clearLog());
    limits.clear();

    RefreshAsk ask;
    ask.home = true;
    ask.homeSince = newest;
    ask.mentions = true;
    bool done = false;
    RefreshResult result;
    ASSERT_TRUE(startRefresh(ask, [&](const RefreshResult& came) {
        result = came;
        done = true;
    }));
    // Without an input loop, the callback has already run by the time startRefresh returns.
    ASSERT_TRUE(done) << "without an input loop it runs at once";
    EXPECT_EQ(result.account, "ann");
    EXPECT_TRUE(result.home.answered);
    EXPECT_EQ(result.home.sinceId, newest);
    ASSERT_EQ(result.home.tweets.size(), 1u);
    EXPECT_EQ(std::to_string(result.home.tweets[0].id), bobs);
    EXPECT_EQ(result.home.tweets[0].authorScreenName, "bob");
    EXPECT_FALSE(result.home.full);
    EXPECT_TRUE(result.mentions.answered);
    // No mentionsSince was given, so there is no since id and the answer shows where the mentions
    // stand. Full stays false because nothing is counted from it.
    EXPECT_EQ(result.mentions.sinceId, "");
    EXPECT_FALSE(result.mentions.tweets.empty()) << "where the mentions stand";
    EXPECT_FALSE(result.mentions.full) << "nothing is counted from it";

    // The paging list, position and page text match their values from before the refresh.
    EXPECT_EQ(twitter().pagingIds(), paging);
    EXPECT_EQ(twitter().pagingPosition(), position);
    EXPECT_EQ(twitter().pageDocument().text(), page);
    const std::vector<ReceivedRequest> requests = apiRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].value("since_id"), newest);
    EXPECT_EQ(limits.size(), 2u) << "the refresh's answers report their limits too";
}

TEST_F(LiveEventsTest, RefreshTellsAFailedAnswerFromAnEmptyOne) {
    SimFault down;
    down.kind = "status";
    down.status = 503;
    down.path = kMentions;
    ASSERT_TRUE(sim().injectFault(down));
    RefreshAsk ask;
    ask.home = true;
    ask.homeSince = "1";
    ask.mentions = true;
    // Only mentions is faulted. answered=false with status 503 separates a failed answer from an
    // empty one.
    ask.mentionsSince = "99999999999999999999";
    RefreshResult result;
    ASSERT_TRUE(startRefresh(ask, [&](const RefreshResult& came) { result = came; }));
    EXPECT_TRUE(result.home.answered);
    EXPECT_GT(result.home.tweets.size(), 3u) << "all of Home since the first tweet";
    EXPECT_FALSE(result.home.full) << "fewer than one answer holds";
    EXPECT_FALSE(result.mentions.answered);
    EXPECT_EQ(result.mentions.status, 503u);
}

TEST_F(LiveEventsTest, KeptDocumentsComeBackAndDamagedOnesChangeNothing) {
    ASSERT_TRUE(getUserTimeLine("bob", 2, kFirstPage));
    std::string page;
    std::string user;
    ASSERT_TRUE(currentDocumentTexts(page, user));
    const std::vector<std::string> paging = twitter().pagingIds();
    ASSERT_TRUE(getHomeTimeLine(2, kFirstPage));
    const std::vector<std::string> homePaging = twitter().pagingIds();

    // A malformed page ("[") or user document ("nothing") is refused, and the shown page stays the
    // home page.
    EXPECT_FALSE(adoptKeptDocuments("[", user));
    EXPECT_FALSE(adoptKeptDocuments(page, "nothing"));
    EXPECT_NE(twitter().pageDocument().text(), page) << "unchanged";
    ASSERT_TRUE(adoptKeptDocuments(page, user));
    EXPECT_EQ(twitter().pageDocument().text(), page);
    EXPECT_EQ(text(twitter().userDocument().getUserScreename(0)), "bob");
    // Adopting restores the kept page and user documents, but the paging list stays the one from
    // the home load.
    EXPECT_EQ(twitter().pagingIds(), homePaging) << "the paging list is not the kept page's";
    EXPECT_NE(paging, homePaging);
}

TEST_F(LiveEventsTest, NothingWithoutAnAccountWithKeys) {
    // With no account selected, every call fails, and the refresh callback, which records a
    // failure, must never run.
    resetConnectionState();
    RefreshAsk ask;
    ask.home = true;
    EXPECT_FALSE(startRefresh(ask, [](const RefreshResult&) { ADD_FAILURE(); }));
    std::string page;
    std::string user;
    EXPECT_FALSE(currentDocumentTexts(page, user));
    EXPECT_FALSE(adoptKeptDocuments("[]", "{}"));
}

}  // namespace
