#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "connection/page_functions.h"
#include "connection/timeline_functions.h"
#include "connection/twitter.h"
#include "tests/connection/connection_fixture.h"

namespace {

constexpr std::uint32_t kPageSize = 5;
constexpr std::int32_t kFirst = 2;
constexpr std::int32_t kNext = 1;
constexpr std::int32_t kPred = -1;
constexpr std::int32_t kReload = 0;

using Ids = std::vector<std::string>;

class PagingTest : public SignedInTest {
protected:
    // Fetches the home timeline and gives the max_id the service received ("-" for none).
    std::string home(std::int32_t direction, bool expected = true) {
        EXPECT_EQ(getHomeTimeLine(kPageSize, direction), expected) << direction;
        const ReceivedRequest request = lastApiRequest();
        EXPECT_EQ(request.path, "/1.1/statuses/home_timeline.json");
        EXPECT_EQ(request.value("count"), std::to_string(kPageSize));
        return request.has("max_id") ? request.value("max_id") : "-";
    }
};

TEST_F(PagingTest, HomeNextNextPredNextGrowsTheListByEveryNext) {
    EXPECT_EQ(home(kFirst), "-");
    const std::string page1 = lastId();
    EXPECT_EQ(home(kNext), page1);
    const std::string page2 = lastId();
    EXPECT_EQ(home(kNext), page2);
    const std::string page3 = lastId();
    EXPECT_EQ(twitter().pagingIds(), (Ids{"", page1, page2, page3}));

    EXPECT_EQ(home(kPred), page1);
    EXPECT_EQ(lastId(), page2);
    EXPECT_EQ(twitter().pagingIds(), (Ids{"", page1, page2, page3}));

    // Page 3 again, and its last identifier appended once more.
    EXPECT_EQ(home(kNext), page2);
    EXPECT_EQ(lastId(), page3);
    EXPECT_EQ(twitter().pagingIds(), (Ids{"", page1, page2, page3, page3}));
    EXPECT_EQ(twitter().pagingPosition(), 2u);

    // Two further Nexts fetch page 4 twice.
    EXPECT_EQ(home(kNext), page3);
    const std::string page4 = lastId();
    EXPECT_EQ(home(kNext), page3);
    EXPECT_EQ(lastId(), page4);
    EXPECT_EQ(twitter().pagingIds(), (Ids{"", page1, page2, page3, page3, page4, page4}));
    // Pages overlap by one tweet: max_id includes the tweet it names.
    EXPECT_NE(page1, page2);
    EXPECT_NE(page3, page4);
}

TEST_F(PagingTest, PredOnTheFirstPageFetchesItAgain) {
    EXPECT_EQ(home(kFirst), "-");
    const std::string page1 = lastId();
    EXPECT_EQ(home(kPred), "-");
    EXPECT_EQ(lastId(), page1);
    EXPECT_EQ(twitter().pagingPosition(), 0u);
    EXPECT_EQ(twitter().pagingIds(), (Ids{"", page1}));
}

TEST_F(PagingTest, ReloadFetchesTheSamePageAndAppendsNothing) {
    home(kFirst);
    const std::string page1 = lastId();
    EXPECT_EQ(home(kNext), page1);
    const std::string page2 = lastId();
    EXPECT_EQ(home(kReload), page1);
    EXPECT_EQ(home(7), page1);  // any other direction reloads too
    EXPECT_EQ(lastId(), page2);
    EXPECT_EQ(twitter().pagingIds(), (Ids{"", page1, page2}));
}

TEST_F(PagingTest, FirstPageStartsTheListAnew) {
    home(kFirst);
    home(kNext);
    home(kNext);
    EXPECT_EQ(home(kFirst), "-");
    EXPECT_EQ(twitter().pagingIds(), (Ids{"", lastId()}));
    EXPECT_EQ(twitter().pagingPosition(), 0u);
}

TEST_F(PagingTest, EmptyFirstPageKeepsTheListOfTheTimelineBefore) {
    home(kFirst);
    const std::string page1 = lastId();
    home(kNext);
    const std::string page2 = lastId();

    EXPECT_TRUE(
        log.record([] { return getSearchTimeLine("nothing-matches-this", kPageSize, kFirst); }));
    EXPECT_EQ(twitter().pageDocument().getTweetCount(), 0u);
    EXPECT_TRUE(log.wroteQuietly("Twitter::setDirectionIDs: No entries ()"));
    EXPECT_EQ(twitter().pagingIds(), (Ids{"", page1, page2}));
    EXPECT_EQ(twitter().pagingPosition(), 0u);

    // The next search page pages with the home timeline's identifiers.
    EXPECT_TRUE(getSearchTimeLine("nothing-matches-this", kPageSize, kNext));
    EXPECT_EQ(lastApiRequest().value("max_id"), page1);
}

TEST_F(PagingTest, FailedNextMovesThePositionButKeepsThePage) {
    home(kFirst);
    const std::string page1 = lastId();
    const std::string firstTweet = text(getTweetIDString(0));

    SimFault fault;
    fault.kind = "status";
    fault.path = "/1.1/statuses/home_timeline.json";
    fault.status = 503;
    ASSERT_TRUE(sim().injectFault(fault));
    EXPECT_EQ(log.record([&] { return home(kNext, false); }), page1);
    EXPECT_TRUE(log.wroteQuietly("Twitter::getTimeLine: Error loading timeline ()"));
    EXPECT_EQ(text(getTweetIDString(0)), firstTweet);
    EXPECT_EQ(twitter().pagingIds(), (Ids{"", page1}));
    EXPECT_EQ(twitter().pagingPosition(), 1u);

    // Reload fetches the page the failed Next asked for; a Next from the last element
    // moves past the end, to the first page.
    EXPECT_EQ(home(kReload), page1);
    EXPECT_EQ(twitter().pagingIds(), (Ids{"", page1}));
    EXPECT_EQ(home(kNext), "-");
    EXPECT_EQ(twitter().pagingIds(), (Ids{"", page1, page1}));
}

TEST_F(PagingTest, UserSearchPagesByNumberAndLeavesTheListAlone) {
    home(kFirst);
    const Ids before = twitter().pagingIds();

    struct Step {
        std::int32_t direction;
        const char* page;
    };
    for (const Step& step :
         {Step{kFirst, "1"}, Step{kNext, "2"}, Step{kNext, "3"}, Step{kPred, "2"}, Step{kPred, "1"},
          Step{kPred, "1"}, Step{kReload, "1"}, Step{kNext, "2"}, Step{kFirst, "1"}}) {
        EXPECT_TRUE(getUserSearchTimeLine("a", 1, step.direction));
        const ReceivedRequest request = lastApiRequest();
        EXPECT_EQ(request.path, "/1.1/users/search.json");
        EXPECT_EQ(request.value("page"), step.page) << step.direction;
        EXPECT_EQ(request.value("q"), "a");
        EXPECT_FALSE(request.has("max_id"));
    }
    EXPECT_EQ(twitter().pagingIds(), before);
    EXPECT_EQ(twitter().pagingPosition(), 0u);
}

}  // namespace
