#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "connection/page_direction.h"
#include "connection/page_functions.h"
#include "connection/shown_user_functions.h"
#include "connection/timeline_functions.h"
#include "connection/tweet_identifier.h"
#include "connection/twitter.h"
#include "tests/connection/connection_fixture.h"

namespace {

using TimelineTest = SignedInTest;

// One kind of page: how to fetch it and what the service must receive.
struct PageKind {
    const char* name;
    std::function<bool(std::int32_t direction)> fetch;
    const char* path;
    std::vector<std::pair<const char*, const char*>> parameters;
};

void PrintTo(const PageKind& kind, std::ostream* out) {
    *out << kind.name;
}

class PageKindTest : public TimelineTest, public ::testing::WithParamInterface<PageKind> {
protected:
    // The first request to the kind's path since the log was cleared: a page found empty is
    // asked for a second time, further.
    ReceivedRequest pageRequest() {
        for (const ReceivedRequest& request : apiRequests()) {
            if (request.path == GetParam().path) {
                return request;
            }
        }
        ADD_FAILURE() << "no request to " << GetParam().path;
        return {};
    }

    // The identifier of the last tweet the view shows of the page (a page asked for further
    // holds more).
    std::string lastShownId() {
        std::uint32_t shown = twitter().pageDocument().getTweetCount();
        for (const auto& [name, value] : GetParam().parameters) {
            if (std::string(name) == "count") {
                shown = std::min<std::uint32_t>(shown, std::stoul(value));
            }
        }
        return shown > 0 ? text(getTweetIDString(shown - 1)) : "";
    }
};

TEST_P(PageKindTest, EveryDirectionSendsTheMaxIdOfItsPosition) {
    const PageKind& kind = GetParam();
    struct Step {
        std::int32_t direction;
        std::size_t maxIdPage;  // the page whose last identifier is the max_id; 0: none
        std::size_t shownPage;
    };
    // Last identifiers of pages 1, 2, 3 as first seen; index 0 stands for no max_id.
    std::vector<std::string> lastIds{""};
    for (const Step& step :
         {Step{kFirstPage, 0, 1}, Step{kNextPage, 1, 2}, Step{kReloadPage, 1, 2},
          Step{kNextPage, 2, 3}, Step{kPreviousPage, 1, 2}, Step{kPreviousPage, 0, 1}}) {
        sim().clearLog();
        ASSERT_TRUE(kind.fetch(step.direction)) << step.direction;
        const ReceivedRequest request = pageRequest();
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, kind.path);
        if (step.maxIdPage == 0) {
            EXPECT_FALSE(request.has("max_id")) << step.direction;
        } else {
            // The page after one begins below its last tweet, which max_id would take in.
            EXPECT_EQ(request.value("max_id"), identifierBelow(lastIds.at(step.maxIdPage)))
                << step.direction;
        }
        for (const auto& [name, value] : kind.parameters) {
            EXPECT_EQ(request.value(name), value) << name;
        }
        ASSERT_GT(twitter().pageDocument().getTweetCount(), 0u);
        if (step.shownPage == lastIds.size()) {
            lastIds.push_back(lastShownId());
        } else {
            EXPECT_EQ(lastShownId(), lastIds.at(step.shownPage)) << step.direction;
        }
    }
    EXPECT_EQ(lastIds.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PageKindTest,
    ::testing::Values(PageKind{"Home",
                               [](std::int32_t d) { return getHomeTimeLine(4, d); },
                               "/1.1/statuses/home_timeline.json",
                               {{"count", "4"}, {"include_entities", "true"}}},
                      PageKind{"Mentions",
                               [](std::int32_t d) { return getMentionsTimeLine(1, d); },
                               "/1.1/statuses/mentions_timeline.json",
                               {{"count", "1"}}},
                      PageKind{"Search",
                               [](std::int32_t d) { return getSearchTimeLine("harbour", 3, d); },
                               "/1.1/search/tweets.json",
                               {{"q", "harbour"}, {"count", "3"}}},
                      PageKind{"User",
                               [](std::int32_t d) { return getUserTimeLine("bob", 3, d); },
                               "/1.1/statuses/user_timeline.json",
                               {{"screen_name", "bob"}, {"count", "3"}, {"include_rts", "1"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimelineTest, UserTimelineFetchesTheProfileFirstAndKeepsIt) {
    ASSERT_TRUE(getUserTimeLine("ann", 5, kFirstPage));

    const std::vector<ReceivedRequest> requests = apiRequests();
    ASSERT_GE(requests.size(), 2u);
    const ReceivedRequest& show = requests[requests.size() - 2];
    EXPECT_EQ(show.path, "/1.1/users/show.json");
    EXPECT_EQ(show.value("screen_name"), "ann");
    EXPECT_FALSE(requests.back().has("trim_user"));

    EXPECT_EQ(text(getShownUserScreename()), "ann");
    EXPECT_EQ(text(getShownUserName()),
              "Ann \xC3\x98"
              "deg\xC3\xA5rd \xF0\x9F\x8C\xB2");
    EXPECT_EQ(text(getShownUserLocation()), "Bergen, Norge");
    EXPECT_NE(getShownUserURL(), nullptr);
    EXPECT_NE(getShownUserDescription(), nullptr);
    // The world's own follows come on top of the counts it lists.
    EXPECT_STREQ(getShownUserFriends(), "47");
    EXPECT_STREQ(getShownUserFollowers(), "123");
    EXPECT_EQ(text(getUserScreename(0)), "ann");

    // Any other kind of page leaves no user to show.
    ASSERT_TRUE(getHomeTimeLine(5, kFirstPage));
    EXPECT_EQ(getShownUserScreename(), nullptr);
    EXPECT_EQ(getShownUserName(), nullptr);
    EXPECT_STREQ(getShownUserFriends(), "-1");
    EXPECT_STREQ(getShownUserFollowers(), "-1");
}

TEST_F(TimelineTest, UserWhoseTimelineFailsIsShownOverTheOldPage) {
    ASSERT_TRUE(getHomeTimeLine(5, kFirstPage));
    const std::string firstTweet = text(getTweetIDString(0));
    const std::string page1 = lastId();

    SimFault fault;
    fault.kind = "status";
    fault.path = "/1.1/statuses/user_timeline.json";
    fault.status = 500;
    ASSERT_TRUE(sim().injectFault(fault));
    EXPECT_FALSE(log.record([] { return getUserTimeLine("bob", 5, kNextPage); }));

    EXPECT_EQ(text(getShownUserScreename()), "bob");
    EXPECT_EQ(text(getTweetIDString(0)), firstTweet);
    EXPECT_TRUE(log.wroteQuietly("Twitter::getTimeLine: Error loading timeline ()"));
    EXPECT_EQ(lastApiRequest().value("max_id"), identifierBelow(page1));
}

TEST_F(TimelineTest, UnknownUserStopsAfterTheProfileRequest) {
    ASSERT_TRUE(getHomeTimeLine(5, kFirstPage));
    sim().clearLog();
    EXPECT_FALSE(getUserTimeLine("nobody-here", 5, kFirstPage));
    ASSERT_EQ(apiRequests().size(), 1u);
    EXPECT_EQ(apiRequests()[0].path, "/1.1/users/show.json");
    EXPECT_EQ(getShownUserScreename(), nullptr);
    EXPECT_GT(twitter().pageDocument().getTweetCount(), 0u);
}

TEST_F(TimelineTest, SearchAndUserSearchFillThePage) {
    ASSERT_TRUE(getSearchTimeLine("#coffee", 10, kFirstPage));
    ASSERT_EQ(twitter().pageDocument().getTweetCount(), 1u);
    EXPECT_EQ(text(getUserScreename(0)), "chloe");
    EXPECT_EQ(text(getTweetText(0)), "$AAPL and #coffee are both up today");
    EXPECT_EQ(lastApiRequest().value("q"), "%23coffee");

    ASSERT_TRUE(getUserSearchTimeLine("bob", 20, kFirstPage));
    EXPECT_EQ(text(getUserScreename(0)), "bob");
    EXPECT_EQ(text(getUserName(0)), "Bob M\xC3\xBCller");
    EXPECT_TRUE(isFollowing(0));
    EXPECT_EQ(getShownUserScreename(), nullptr);
}

TEST_F(TimelineTest, PageReadersAnswerFromThePageDocument) {
    ASSERT_TRUE(getUserTimeLine("bob", 40, kFirstPage));
    const JSONData& page = twitter().pageDocument();
    const std::uint32_t count = page.getTweetCount();
    ASSERT_GT(count, 0u);
    bool sawLink = false;
    bool sawRetweet = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        EXPECT_EQ(getTweetIDString(i), page.getTweetIDString(i));
        EXPECT_EQ(getTweetText(i), page.getTweetText(i));
        EXPECT_EQ(getTweetDate(i), page.getTweetDate(i));
        EXPECT_EQ(getUserImageURL(i), page.getUserImageURL(i));
        EXPECT_EQ(getRetweetedName(i), page.getRetweetedName(i));
        EXPECT_EQ(getRetweeterName(i), page.getRetweeterName(i));
        EXPECT_EQ(wasRetweeted(i), page.wasRetweeted(i));
        sawRetweet = sawRetweet || *page.getRetweeterName(i) != '\0';
        const std::int32_t links = getLinkCount(i);
        EXPECT_EQ(links, page.getLinkCount(i));
        for (std::int32_t j = 0; j < links; ++j) {
            sawLink = true;
            EXPECT_EQ(getLinkURL(i, j), page.getLinkURL(i, j));
            EXPECT_EQ(getLinkTargetURL(i, j), page.getLinkTargetURL(i, j));
            EXPECT_EQ(getLinkStart(i, j), page.getLinkStart(i, j));
            EXPECT_EQ(getLinkEnd(i, j), page.getLinkEnd(i, j));
        }
    }
    EXPECT_TRUE(sawLink);
    EXPECT_TRUE(sawRetweet);
}

// The answers of the service that must never replace the page shown.
struct BrokenAnswer {
    const char* name;
    SimFault fault;
    const char* message;  // the start of the last status message
};

void PrintTo(const BrokenAnswer& broken, std::ostream* out) {
    *out << broken.name;
}

class BrokenAnswerTest : public TimelineTest, public ::testing::WithParamInterface<BrokenAnswer> {};

TEST_P(BrokenAnswerTest, KeepsThePageAndSaysWhy) {
    const BrokenAnswer& broken = GetParam();
    ASSERT_TRUE(getHomeTimeLine(5, kFirstPage));
    const std::string firstTweet = text(getTweetIDString(0));
    const std::vector<std::string> ids = twitter().pagingIds();

    SimFault fault = broken.fault;
    fault.path = "/1.1/statuses/home_timeline.json";
    ASSERT_TRUE(sim().injectFault(fault));
    EXPECT_FALSE(getHomeTimeLine(5, kReloadPage));

    EXPECT_EQ(twitter().pageDocument().getTweetCount(), 5u);
    EXPECT_EQ(text(getTweetIDString(0)), firstTweet);
    EXPECT_EQ(twitter().pagingIds(), ids);
    ASSERT_FALSE(log.userLines().empty());
    EXPECT_EQ(log.userLines().back().rfind(broken.message, 0), 0u) << log.userLines().back();

    // The next answer is whole again.
    EXPECT_TRUE(getHomeTimeLine(5, kFirstPage));
}

SimFault faultOf(const char* kind, int status = 0, int count = 1) {
    SimFault fault;
    fault.kind = kind;
    fault.status = status;
    fault.count = count;
    return fault;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenAnswerTest,
    ::testing::Values(
        BrokenAnswer{"NotJson", faultOf("not_json"), "JSONData: Error parsing json data"},
        BrokenAnswer{"HalfTheJson", faultOf("truncated_json"), "JSONData: Error parsing json data"},
        BrokenAnswer{"OverCapacityPage", faultOf("html", 503), "ApiClient::performGet: "},
        BrokenAnswer{"ServerError", faultOf("status", 500), "ApiClient::performGet: "},
        BrokenAnswer{"RateLimit", faultOf("rate_limit"), "ApiClient::performGet: "},
        // libcurl sends a request again once when a kept-alive HTTP/1.1 connection closes
        // unanswered; over HTTP/2 it does not.
        BrokenAnswer{"ClosedWithoutAnswer", faultOf("close", 0, SimServer::http2Offered() ? 1 : 2),
                     "ApiClient::performGet: "},
        BrokenAnswer{"CutOffBody", faultOf("truncated"), "ApiClient::performGet: "},
        BrokenAnswer{"EmptyBody",
                     [] {
                         SimFault fault = faultOf("not_json");
                         fault.body = "";
                         return fault;
                     }(),
                     "Twitter::processTimeLine: Loading images..."}),
    [](const auto& info) { return std::string(info.param.name); });

SimFault answerWith(const char* path, std::string body) {
    SimFault fault = faultOf("not_json");
    fault.path = path;
    fault.body = std::move(body);
    return fault;
}

TEST_F(TimelineTest, PageOfTweetsWithoutTextsIsStoredAndPaged) {
    std::string body = "[";
    for (int i = 0; i < 200; ++i) {
        body += (i ? "," : "") + std::string("{\"id_str\":\"") + std::to_string(1000 - i) + "\"}";
    }
    body += "]";
    ASSERT_TRUE(sim().injectFault(answerWith("/1.1/statuses/home_timeline.json", body)));

    ASSERT_TRUE(getHomeTimeLine(200, kFirstPage));
    EXPECT_EQ(twitter().pageDocument().getTweetCount(), 200u);
    for (std::uint32_t i = 0; i < 200; ++i) {
        EXPECT_EQ(getTweetText(i), nullptr);
        EXPECT_EQ(getTweetDate(i), nullptr);
        EXPECT_EQ(getUserScreename(i), nullptr);
        EXPECT_EQ(getLinkURL(i, 0), nullptr);
    }
    EXPECT_EQ(twitter().pagingIds(), (std::vector<std::string>{"", "801"}));
}

TEST_F(TimelineTest, TweetsWithoutIdentifiersPageFromTheStart) {
    ASSERT_TRUE(sim().injectFault(answerWith("/1.1/statuses/home_timeline.json", "[{},{}]")));
    ASSERT_TRUE(getHomeTimeLine(2, kFirstPage));
    EXPECT_EQ(twitter().pagingIds(), (std::vector<std::string>{"", ""}));
    ASSERT_TRUE(getHomeTimeLine(2, kNextPage));
    EXPECT_FALSE(lastApiRequest().has("max_id"));
}

TEST_F(TimelineTest, UserDocumentWithoutFieldsShowsNothing) {
    ASSERT_TRUE(sim().injectFault(answerWith("/1.1/users/show.json", "{}")));
    ASSERT_TRUE(getUserTimeLine("bob", 5, kFirstPage));
    EXPECT_EQ(getShownUserScreename(), nullptr);
    EXPECT_EQ(getShownUserName(), nullptr);
    EXPECT_EQ(getShownUserLocation(), nullptr);
    EXPECT_EQ(getShownUserURL(), nullptr);
    EXPECT_EQ(getShownUserDescription(), nullptr);
    EXPECT_STREQ(getShownUserFriends(), "-1");
    EXPECT_STREQ(getShownUserFollowers(), "-1");
    EXPECT_GT(twitter().pageDocument().getTweetCount(), 0u);
}

TEST_F(TimelineTest, BrokenProfileKeepsTheUserShownBefore) {
    ASSERT_TRUE(getUserTimeLine("bob", 5, kFirstPage));
    const std::string firstTweet = text(getTweetIDString(0));
    ASSERT_TRUE(sim().injectFault(answerWith("/1.1/users/show.json", "{\"screen_name\":")));
    sim().clearLog();

    EXPECT_FALSE(getUserTimeLine("chloe", 5, kFirstPage));
    EXPECT_EQ(text(getShownUserScreename()), "bob");
    EXPECT_EQ(text(getTweetIDString(0)), firstTweet);
    EXPECT_EQ(apiRequests().size(), 1u);
    EXPECT_EQ(log.userLines().back().rfind("JSONData: Error parsing json data", 0), 0u);
}

TEST_F(TimelineTest, EmptyProfileAnswerIsReported) {
    ASSERT_TRUE(sim().injectFault(answerWith("/1.1/users/show.json", "")));
    EXPECT_FALSE(getUserTimeLine("bob", 5, kFirstPage));
    EXPECT_EQ(log.userLines().back(),
              "Twitter::processTimeLine: Error copying received userData ()");
}

TEST_F(TimelineTest, EmptyUserTimelineAnswerIsReported) {
    ASSERT_TRUE(sim().injectFault(answerWith("/1.1/statuses/user_timeline.json", "")));
    EXPECT_FALSE(log.record([] { return getUserTimeLine("bob", 5, kFirstPage); }));
    EXPECT_TRUE(log.wroteQuietly("Twitter::timelineUserGet: userTimeline loaded ()"));
    EXPECT_TRUE(log.wroteQuietly("Twitter::timelineUserGet: userTimeline empty ()"));
    EXPECT_EQ(text(getShownUserScreename()), "bob");
}

TEST_F(TimelineTest, FetchLogsAndProgressAsTheViewExpects) {
    ASSERT_TRUE(log.record([] { return getHomeTimeLine(5, kFirstPage); }));
    EXPECT_TRUE(log.showedUser("Twitter::getID: Retrieving id (2)"));
    EXPECT_TRUE(log.showedUser("Twitter::processTimeLine: Loading images... ()"));
    EXPECT_TRUE(log.wroteQuietly("Twitter::processTimeLine: start ()"));
    bool sawData = false;
    for (const std::string& line : log.lines()) {
        sawData = sawData || line.rfind("processTimeLine: Data returned by Twitter ([{", 0) == 0;
    }
    EXPECT_TRUE(sawData);
}

}  // namespace
