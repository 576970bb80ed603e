/*
 * Tests loading timeline pages through the fixture. Parameterised suites check three things: a
 * first page shows at most the page size and sends it as count; each kind fetches its own service
 * path, with the phrase as that path's parameter; and every injected fault leaves the old page and
 * an error lamp until a later load succeeds. Single tests cover loading without a kind, Next past
 * the last page, new pages opening at their tops, an empty result emptying the content, clearing
 * that releases display strings, and a search phrase copied from the given bytes.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/ui/timeline_fixture.h"
#include "text/display_strings.h"
#include "ui/timeline_selection.h"
#include "ui/timeline_view.h"

namespace {

using LoadTest = TimelineTest;

struct PageSizeCase {
    const char* name;
    int pageSize;
    int kind;
    const char* phrase;
    // The expected number of tweet views; through views > 0, it also gives the expected return of
    // load.
    std::size_t views;
};

// Cases print by name: their padding bytes are not for printing.
void PrintTo(const PageSizeCase& c, std::ostream* out) {
    *out << c.name;
}

// Each case runs with its own SetUp and TearDown from the fixture.
class PageSizeTest : public TimelineTest, public ::testing::WithParamInterface<PageSizeCase> {};

TEST_P(PageSizeTest, ShowsAtMostThePageSize) {
    const PageSizeCase& c = GetParam();
    filled.settings.tweetsPerPage = c.pageSize;
    // The new page size is handed to setShell again before the load.
    setShell(filled);
    const bool loaded = load(c.kind, kFirstPage, c.phrase);

    EXPECT_EQ(loaded, c.views > 0);
    EXPECT_EQ(tweetViews().size(), c.views);
    const ReceivedRequest fetch = lastApiRequest();
    // These cases use only the home and user kinds; any kind other than home expects the user
    // path.
    EXPECT_EQ(fetch.path, c.kind == kTimelineHome ? "/1.1/statuses/home_timeline.json"
                                                  : "/1.1/statuses/user_timeline.json");
    // A count of 0 is left out of the request: the service's default applies.
    EXPECT_EQ(fetch.value("count"), c.pageSize > 0 ? std::to_string(c.pageSize) : "");
    if (c.views > 0) {
        EXPECT_EQ(lampState(), tk::Lamp::State::Ok);
        // Success leaves an empty message with an empty value as the last user line.
        EXPECT_EQ(log.lastUserLine(), "Main:  ()");
    } else {
        // The old content (the spacer at start) is gone all the same.
        EXPECT_EQ(content->childCount(), 0u);
        EXPECT_EQ(lampState(), tk::Lamp::State::Error);
        EXPECT_EQ(log.lastUserLine(), "loadNativeTimeLine: Nothing received ()");
    }
}

// Home pages of 2 and 20 come full. Frank's timeline has one tweet, so a page of 2 shows 1. A size
// of 0 sends no count and is expected to show nothing.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageSizeTest,
    ::testing::Values(PageSizeCase{"TwoOfAFullPage", 2, kTimelineHome, nullptr, 2},
                      PageSizeCase{"TwentyOfAFullPage", 20, kTimelineHome, nullptr, 20},
                      PageSizeCase{"OneTweetPageOfTwo", 2, kTimelineUser, "frank", 1},
                      PageSizeCase{"SizeZero", 0, kTimelineHome, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadTest, WithoutAKindNothingIsFetchedAndTheContentStays) {
    // The log is cleared so that an empty request list proves nothing was fetched; SetUp left the
    // kind unset.
    sim().clearLog();
    EXPECT_FALSE(loadTimeLine(kFirstPage));
    EXPECT_EQ(log.lastUserLine(), "loadNativeTimeLine: Please select a timeline first ()");
    EXPECT_EQ(lampState(), tk::Lamp::State::Error);
    // Only the starting spacer remains.
    EXPECT_EQ(content->childCount(), 1u);
    EXPECT_TRUE(apiRequests().empty());
}

struct KindCase {
    const char* name;
    int kind;
    const char* phrase;
    const char* path;
    const char* parameter;  // the phrase's parameter, or ""
};

void PrintTo(const KindCase& c, std::ostream* out) {
    *out << c.name;
}

class KindTest : public TimelineTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(KindTest, FetchesThePageOfTheKind) {
    const KindCase& c = GetParam();
    sim().clearLog();
    EXPECT_TRUE(load(c.kind, kFirstPage, c.phrase));
    const ReceivedRequest request = lastApiRequest();
    EXPECT_EQ(request.path, c.path);
    // An empty parameter, as for home and mentions, skips the phrase check.
    if (*c.parameter != '\0') {
        EXPECT_EQ(request.value(c.parameter), c.phrase);
    }
    EXPECT_FALSE(tweetViews().empty());
    // Only a user's timeline starts with the user's view.
    EXPECT_EQ(userView() != nullptr, c.kind == kTimelineUser);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, KindTest,
    ::testing::Values(
        KindCase{"Home", kTimelineHome, nullptr, "/1.1/statuses/home_timeline.json", ""},
        KindCase{"Mentions", kTimelineMentions, nullptr, "/1.1/statuses/mentions_timeline.json",
                 ""},
        KindCase{"User", kTimelineUser, "bob", "/1.1/statuses/user_timeline.json", "screen_name"},
        KindCase{"TweetSearch", kTimelineTweetSearch, "harbour", "/1.1/search/tweets.json", "q"},
        KindCase{"UserSearch", kTimelineUserSearch, "chloe", "/1.1/users/search.json", "q"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FaultCase {
    const char* name;
    // The name of the simulator fault to inject; status is 500 only for the server error case and
    // 0 for the others.
    const char* kind;
    int status;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

class FailedFetchTest : public TimelineTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FailedFetchTest, KeepsTheOldPageAndTheNextLoadWorks) {
    // A page size of 3 gives the count the final load is checked against.
    filled.settings.tweetsPerPage = 3;
    setShell(filled);
    ASSERT_TRUE(load(kTimelineHome));
    const std::vector<tk::Group*> before = tweetViews();
    // The first view's text is kept to check its content as well as the view's identity.
    const std::string firstText = shownText(*parts(*before.front()).text);

    SimFault fault;
    fault.kind = GetParam().kind;
    fault.status = GetParam().status;
    fault.path = "/1.1/statuses/home_timeline.json";
    // A Next and a Home load, each failing.
    for (const int direction : {kNextPage, kFirstPage}) {
        SCOPED_TRACE(direction);
        // Enough for libcurl's retry of a connection closed under it.
        fault.count = 2;
        ASSERT_TRUE(sim().injectFault(fault));
        // Calls loadTimeLine directly, so no input pass follows the failure before the checks.
        ASSERT_FALSE(loadTimeLine(direction));
        ASSERT_TRUE(sim().clearFaults());
        EXPECT_EQ(lampState(), tk::Lamp::State::Error);
        EXPECT_NE(log.lastUserLine(), "Main:  ()");
        // Comparing vectors of pointers checks that the very same view objects remain, in the same
        // order.
        EXPECT_EQ(tweetViews(), before);
        EXPECT_EQ(shownText(*parts(*before.front()).text), firstText);
    }

    // Faults are cleared, so this load reaches the service normally.
    EXPECT_TRUE(loadTimeLine(kFirstPage));
    EXPECT_EQ(lampState(), tk::Lamp::State::Ok);
    EXPECT_EQ(tweetViews().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedFetchTest,
                         ::testing::Values(FaultCase{"ServerError", "status", 500},
                                           FaultCase{"RateLimit", "rate_limit", 0},
                                           FaultCase{"ConnectionClosed", "close", 0},
                                           FaultCase{"HalfTheJson", "truncated_json", 0},
                                           FaultCase{"OverCapacityPage", "html", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadTest, NextPastTheLastPageShowsWhatTheServiceSends) {
    filled.settings.tweetsPerPage = 2;
    setShell(filled);
    ASSERT_TRUE(load(kTimelineUser, kFirstPage, "frank"));
    ASSERT_EQ(tweetViews().size(), 1u);
    // Frank has written one tweet: the page after it is empty, and does not show it again.
    EXPECT_FALSE(loadTimeLine(kNextPage));
    EXPECT_TRUE(tweetViews().empty());
    EXPECT_EQ(log.lastUserLine(), "loadNativeTimeLine: Nothing received ()");
    // The Next request still names frank.
    EXPECT_EQ(lastApiRequest().value("screen_name"), "frank");
}

// A page opened from far down the page before: Next, and a user's timeline from the last
// view's Info button, open at their tops (the user's profile in sight).
TEST_F(LoadTest, ANewPageOpensAtItsTop) {
    // Eight views make the page taller than the 900-high window, so it can scroll.
    filled.settings.tweetsPerPage = 8;
    setShell(filled);
    struct Case {
        const char* name;
        bool userTimeline;
    };
    // Each case reloads the home page and scrolls to its last view before opening the new page.
    for (const Case& c : {Case{"Next", false}, Case{"a user's timeline", true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(load(kTimelineHome));
        ASSERT_FALSE(tweetViews().empty());
        tk::Group& last = *tweetViews().back();
        area->scrollTo(last);
        ASSERT_GT(area->scrollPosition(), 0) << "the page is taller than the window";
        if (c.userTimeline) {
            // The Info button of the last view opens that author's timeline, which starts with the
            // user view.
            ASSERT_TRUE(clickButton(*parts(last).buttons, kInfoButton));
            ASSERT_NE(userView(), nullptr);
        } else {
            ASSERT_TRUE(load(kTimelineHome, kNextPage));
        }
        ASSERT_GE(tweetViews().size(), 4u) << "the new page is tall enough to keep a place";
        EXPECT_EQ(area->scrollPosition(), 0);
    }
}

TEST_F(LoadTest, AFetchWithoutTweetsEmptiesTheContent) {
    ASSERT_TRUE(load(kTimelineHome));
    // A phrase that matches nothing makes the fetch return no tweets, so load reports false.
    ASSERT_FALSE(load(kTimelineTweetSearch, kFirstPage, "zzzz-nothing-matches"));
    EXPECT_EQ(log.lastUserLine(), "loadNativeTimeLine: Nothing received ()");
    // Even the starting spacer is gone.
    EXPECT_EQ(content->childCount(), 0u);
    EXPECT_EQ(lampState(), tk::Lamp::State::Error);
    // And the next load fills it again.
    EXPECT_TRUE(load(kTimelineHome));
    EXPECT_FALSE(tweetViews().empty());
}

TEST_F(LoadTest, ClearingDestroysTheViewsAndReleasesTheirTexts) {
    ASSERT_TRUE(load(kTimelineUser, kFirstPage, "bob"));
    // A loaded user page registers display strings, which clearing must release.
    EXPECT_FALSE(displayStrings().empty());
    clearTweets();
    EXPECT_EQ(content->childCount(), 0u);
    EXPECT_TRUE(displayStrings().empty());
}

TEST_F(LoadTest, TheSearchPhraseIsACopyOfTheGivenBytes) {
    struct Case {
        const char* text;
        int length;
        const char* stored;
    };
    // A length of 3 takes the first three bytes; -1 reads to the terminator; 0 stores an empty
    // phrase that is not null.
    for (const Case& c : {Case{"bobby", 3, "bob"}, Case{"bobby", -1, "bobby"},
                          Case{"two words", -1, "two words"}, Case{"x", 0, ""}}) {
        std::string given = c.text;
        setSearchPhrase(given.c_str(), c.length);
        // Overwriting the caller's buffer afterwards shows that the stored phrase is a copy.
        given.assign(given.size(), '#');
        ASSERT_NE(searchPhrase(), nullptr);
        EXPECT_STREQ(searchPhrase(), c.stored) << c.text << " " << c.length;
    }
    setSearchPhrase("again", -1);
    // Passes a pointer into the stored phrase itself: "again" + 1 is "gain", and its first 3 bytes
    // are "gai". The result shows that they were read before the old phrase was replaced.
    setSearchPhrase(searchPhrase() + 1, 3);
    EXPECT_STREQ(searchPhrase(), "gai");
    releaseSearchPhrase();
    // After release, the phrase reads as null.
    EXPECT_EQ(searchPhrase(), nullptr);
}

}  // namespace
