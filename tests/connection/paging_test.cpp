#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "connection/connection_state.h"
#include "connection/page_direction.h"
#include "connection/page_functions.h"
#include "connection/timeline_functions.h"
#include "connection/tweet_identifier.h"
#include "connection/twitter.h"
#include "tests/connection/connection_fixture.h"

namespace {

constexpr std::uint32_t kPageSize = 5;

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

// The identifiers of the tweets of the page shown, first to last (at most a page).
Ids shownIds(std::uint32_t pageSize = kPageSize) {
    Ids ids;
    for (std::uint32_t i = 0; i < pageSize && getTweetIDString(i) != nullptr; ++i) {
        ids.emplace_back(getTweetIDString(i));
    }
    return ids;
}

bool shareATweet(const Ids& a, const Ids& b) {
    for (const std::string& id : a) {
        if (std::find(b.begin(), b.end(), id) != b.end()) {
            return true;
        }
    }
    return false;
}

TEST_F(PagingTest, HomeNextNextPredNextKeepsOnePageAfterTheOther) {
    EXPECT_EQ(home(kFirstPage), "-");
    const Ids shown1 = shownIds();
    const std::string page1 = lastId();
    // The page after one begins below its last tweet: max_id takes in the tweet it names.
    EXPECT_EQ(home(kNextPage), identifierBelow(page1));
    const Ids shown2 = shownIds();
    const std::string page2 = lastId();
    EXPECT_EQ(home(kNextPage), identifierBelow(page2));
    const Ids shown3 = shownIds();
    const std::string page3 = lastId();
    EXPECT_EQ(twitter().pagingIds(), (Ids{"", page1, page2, page3}));
    EXPECT_FALSE(shareATweet(shown1, shown2));
    EXPECT_FALSE(shareATweet(shown2, shown3));

    EXPECT_EQ(home(kPreviousPage), identifierBelow(page1));
    EXPECT_EQ(shownIds(), shown2);
    EXPECT_EQ(twitter().pagingIds(), (Ids{"", page1, page2, page3}));

    // Pred then Next: the page after the one shown, and no identifier twice in the list.
    EXPECT_EQ(home(kNextPage), identifierBelow(page2));
    EXPECT_EQ(shownIds(), shown3);
    EXPECT_EQ(twitter().pagingIds(), (Ids{"", page1, page2, page3}));
    EXPECT_EQ(twitter().pagingPosition(), 2u);

    // Two further Nexts fetch two further pages.
    EXPECT_EQ(home(kNextPage), identifierBelow(page3));
    const Ids shown4 = shownIds();
    const std::string page4 = lastId();
    EXPECT_EQ(home(kNextPage), identifierBelow(page4));
    const Ids shown5 = shownIds();
    EXPECT_FALSE(shareATweet(shown3, shown4));
    EXPECT_FALSE(shareATweet(shown4, shown5));
    EXPECT_EQ(twitter().pagingIds(), (Ids{"", page1, page2, page3, page4, lastId()}));
}

// A home timeline whose pages the service shortens: it counts a page first and then takes
// the deleted tweets out. Identifiers pass 2^53 and borrow across digits.
std::string shortenedPagesWorld(const std::vector<int>& deleted, int tweets) {
    std::string list;
    for (int k = 1; k <= tweets; ++k) {
        const bool gone = std::find(deleted.begin(), deleted.end(), k) != deleted.end();
        list += std::string(list.empty() ? "" : ",") + "{\"id\": " +
                std::to_string(1100000000000000000ULL + static_cast<unsigned>(k) * 5) +
                ", \"user\": \"ann\", \"text\": \"tweet " + std::to_string(k) + "\"" +
                (gone ? ", \"deleted\": true" : "") + "}";
    }
    return R"({"apps": [{"name": "Quillon", "consumer_key": "hCIzrsPyWRWZ6SDNcuJ",
                 "consumer_secret": "znm4EIbHyqJohjA2yWpyQi51RYv1UjFzEqxEYM7K"}],
       "users": [{"id": 2244994945, "screen_name": "ann", "name": "Ann"}],
       "tokens": [{"user": "ann", "token": "2244994945-shortpagestoken",
                   "secret": "shortpagessecret"}],
       "tweets": [)" +
           list + "]}";
}

TEST_F(PagingTest, NextWalksPastShortAndEmptyPagesShowingEveryTweetOnce) {
    struct Case {
        const char* name;
        std::vector<int> deleted;  // of tweets 1 (oldest) to 12
        std::uint32_t pageSize;
    };
    for (const Case& c : {
             Case{"a page whose one tweet would be the last shown", {9}, 2},
             Case{"a run of deleted tweets longer than a page", {5, 4, 3}, 2},
             Case{"deleted tweets at the top and the bottom", {12, 11, 1}, 3},
             Case{"nothing deleted", {}, 5},
         }) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sim().loadWorldData(shortenedPagesWorld(c.deleted, 12)));
        resetConnectionState();
        useSimCredentials(sim());
        selectAccount("ann");

        Ids expected;
        for (int k = 12; k >= 1; --k) {
            if (std::find(c.deleted.begin(), c.deleted.end(), k) == c.deleted.end()) {
                expected.push_back("tweet " + std::to_string(k));
            }
        }
        Ids walked;
        Ids before;
        ASSERT_TRUE(getHomeTimeLine(c.pageSize, kFirstPage));
        // A few more pages than the timeline has: a walk that goes round in circles ends.
        for (int next = 0; next < 12 && twitter().pageDocument().getTweetCount() > 0; ++next) {
            const Ids shown = shownIds(c.pageSize);
            EXPECT_FALSE(shareATweet(before, shown)) << "page " << next;
            for (std::uint32_t i = 0; i < shown.size(); ++i) {
                walked.push_back(text(getTweetText(i)));
            }
            before = shown;
            ASSERT_TRUE(getHomeTimeLine(c.pageSize, kNextPage));
        }
        EXPECT_EQ(walked, expected);
    }
}

TEST_F(PagingTest, PredOnTheFirstPageFetchesItAgain) {
    EXPECT_EQ(home(kFirstPage), "-");
    const std::string page1 = lastId();
    EXPECT_EQ(home(kPreviousPage), "-");
    EXPECT_EQ(lastId(), page1);
    EXPECT_EQ(twitter().pagingPosition(), 0u);
    EXPECT_EQ(twitter().pagingIds(), (Ids{"", page1}));
}

TEST_F(PagingTest, ReloadFetchesTheSamePageAndAppendsNothing) {
    home(kFirstPage);
    const std::string page1 = lastId();
    EXPECT_EQ(home(kNextPage), identifierBelow(page1));
    const std::string page2 = lastId();
    EXPECT_EQ(home(kReloadPage), identifierBelow(page1));
    EXPECT_EQ(home(7), identifierBelow(page1));  // any other direction reloads too
    EXPECT_EQ(lastId(), page2);
    EXPECT_EQ(twitter().pagingIds(), (Ids{"", page1, page2}));
}

TEST_F(PagingTest, FirstPageStartsTheListAnew) {
    home(kFirstPage);
    home(kNextPage);
    home(kNextPage);
    EXPECT_EQ(home(kFirstPage), "-");
    EXPECT_EQ(twitter().pagingIds(), (Ids{"", lastId()}));
    EXPECT_EQ(twitter().pagingPosition(), 0u);
}

TEST_F(PagingTest, EmptyFirstPageKeepsTheListOfTheTimelineBefore) {
    home(kFirstPage);
    const std::string page1 = lastId();
    home(kNextPage);
    const std::string page2 = lastId();

    EXPECT_TRUE(log.record(
        [] { return getSearchTimeLine("nothing-matches-this", kPageSize, kFirstPage); }));
    EXPECT_EQ(twitter().pageDocument().getTweetCount(), 0u);
    EXPECT_TRUE(log.wroteQuietly("Twitter::setDirectionIDs: No entries ()"));
    EXPECT_EQ(twitter().pagingIds(), (Ids{"", page1, page2}));
    EXPECT_EQ(twitter().pagingPosition(), 0u);

    // The next search page pages with the home timeline's identifiers.
    EXPECT_TRUE(getSearchTimeLine("nothing-matches-this", kPageSize, kNextPage));
    EXPECT_EQ(lastApiRequest().value("max_id"), identifierBelow(page1));
}

TEST_F(PagingTest, FailedNextKeepsThePageAndTheListAndIsRetried) {
    home(kFirstPage);
    const std::string page1 = lastId();
    const std::string firstTweet = text(getTweetIDString(0));

    SimFault fault;
    fault.kind = "status";
    fault.path = "/1.1/statuses/home_timeline.json";
    fault.status = 503;
    ASSERT_TRUE(sim().injectFault(fault));
    EXPECT_EQ(log.record([&] { return home(kNextPage, false); }), identifierBelow(page1));
    EXPECT_TRUE(log.wroteQuietly("Twitter::getTimeLine: Error loading timeline ()"));
    EXPECT_EQ(text(getTweetIDString(0)), firstTweet);
    EXPECT_EQ(twitter().pagingIds(), (Ids{"", page1}));
    EXPECT_EQ(twitter().pagingPosition(), 0u);

    // Next again asks for the same page, and this time gets it.
    EXPECT_EQ(home(kNextPage), identifierBelow(page1));
    EXPECT_EQ(twitter().pagingIds(), (Ids{"", page1, lastId()}));
    EXPECT_EQ(twitter().pagingPosition(), 1u);
}

// One kind of page: how it is fetched and the path of its page request.
struct PageKind {
    const char* name;
    const char* path;
    std::function<bool(std::int32_t direction)> fetch;
};

constexpr std::uint32_t kSmallPage = 2;

void PrintTo(const PageKind& kind, std::ostream* out) {
    *out << kind.name;
}

const PageKind kPageKinds[] = {
    {"Home", "/1.1/statuses/home_timeline.json",
     [](std::int32_t d) { return getHomeTimeLine(kSmallPage, d); }},
    {"Mentions", "/1.1/statuses/mentions_timeline.json",
     [](std::int32_t d) { return getMentionsTimeLine(kSmallPage, d); }},
    {"Search", "/1.1/search/tweets.json",
     [](std::int32_t d) { return getSearchTimeLine("from:bob", kSmallPage, d); }},
    {"UserSearch", "/1.1/users/search.json",
     [](std::int32_t d) { return getUserSearchTimeLine("a", 1, d); }},
    {"UserTimeline", "/1.1/statuses/user_timeline.json",
     [](std::int32_t d) { return getUserTimeLine("bob", kSmallPage, d); }},
};

struct Press {
    const char* name;
    std::int32_t direction;
};

void PrintTo(const Press& press, std::ostream* out) {
    *out << press.name;
}

const Press kPresses[] = {
    {"First", kFirstPage}, {"Next", kNextPage}, {"Pred", kPreviousPage}, {"Reload", kReloadPage}};

class FailedFetchTest : public SignedInTest,
                        public ::testing::WithParamInterface<std::tuple<PageKind, Press>> {};

TEST_P(FailedFetchTest, LeavesThePositionSoThatTheSameButtonRetriesTheSamePage) {
    const PageKind& kind = std::get<0>(GetParam());
    const std::int32_t direction = std::get<1>(GetParam()).direction;
    // Three pages in, so that a position moved by the failure shows in the retry.
    ASSERT_TRUE(kind.fetch(kFirstPage));
    ASSERT_TRUE(kind.fetch(kNextPage));
    ASSERT_TRUE(kind.fetch(kNextPage));
    const Ids ids = twitter().pagingIds();
    const std::optional<std::size_t> position = twitter().pagingPosition();
    const std::int32_t userSearchPage = twitter().userSearchPage();
    const std::string firstTweet = text(getTweetIDString(0));

    SimFault fault;
    fault.kind = "status";
    fault.path = kind.path;
    fault.status = 503;
    ASSERT_TRUE(sim().injectFault(fault));
    EXPECT_FALSE(kind.fetch(direction));
    const ReceivedRequest failed = lastApiRequest();
    ASSERT_EQ(failed.path, kind.path);
    EXPECT_EQ(twitter().pagingIds(), ids);
    EXPECT_EQ(twitter().pagingPosition(), position);
    EXPECT_EQ(twitter().userSearchPage(), userSearchPage);
    EXPECT_EQ(text(getTweetIDString(0)), firstTweet);

    // A page found empty is looked at once more: the retry is the first page request after.
    ASSERT_TRUE(sim().clearLog());
    EXPECT_TRUE(kind.fetch(direction));
    const std::vector<ReceivedRequest> after = apiRequests();
    const auto retried = std::find_if(
        after.begin(), after.end(), [&](const ReceivedRequest& r) { return r.path == kind.path; });
    ASSERT_NE(retried, after.end());
    EXPECT_EQ(retried->query, failed.query);
}

INSTANTIATE_TEST_SUITE_P(EveryKindAndButton, FailedFetchTest,
                         ::testing::Combine(::testing::ValuesIn(kPageKinds),
                                            ::testing::ValuesIn(kPresses)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    std::get<1>(info.param).name;
                         });

TEST_F(PagingTest, UserSearchPagesByNumberAndLeavesTheListAlone) {
    home(kFirstPage);
    const Ids before = twitter().pagingIds();

    struct Step {
        std::int32_t direction;
        const char* page;
    };
    for (const Step& step :
         {Step{kFirstPage, "1"}, Step{kNextPage, "2"}, Step{kNextPage, "3"},
          Step{kPreviousPage, "2"}, Step{kPreviousPage, "1"}, Step{kPreviousPage, "1"},
          Step{kReloadPage, "1"}, Step{kNextPage, "2"}, Step{kFirstPage, "1"}}) {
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
