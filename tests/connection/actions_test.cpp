/*
 * Tests posting, retweeting, following and unfollowing against the simulated service by comparing
 * the service's world state before and after, read through worldWrites. ActionTest has ann signed
 * in. RefusalTest runs one refused action per parameter and requires the service's reason in the
 * last user log line with nothing changed: not the world, the loaded Home page or its paging ids.
 * The remaining tests cover connection faults during an unfollow and actions attempted before any
 * account exists.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "api/deployment_settings.h"
#include "connection/action_functions.h"
#include "connection/connection_state.h"
#include "connection/page_functions.h"
#include "connection/timeline_functions.h"
#include "tests/connection/connection_fixture.h"

namespace {

using Follows = std::set<std::pair<std::string, std::string>>;

// What the service's world holds of the writes.
struct WorldWrites {
    std::vector<std::string> posted;  // "text" or "RT <id>", with the author
    Follows follows;
};

// Reads the simulator's world JSON into comparable values: each post becomes "user: text" or
// "user: RT id", and each follow becomes the pair of names the world lists.
WorldWrites worldWrites(SimServer& sim) {
    WorldWrites writes;
    const rapidjson::Document state = sim.worldState();
    EXPECT_TRUE(state.IsObject());
    // A non-object state has already failed the expectation above; empty writes are returned
    // instead of indexing into it.
    if (!state.IsObject()) {
        return writes;
    }
    for (const rapidjson::Value& tweet : state["posted"].GetArray()) {
        std::string entry = std::string(tweet["user"].GetString()) + ": ";
        entry += tweet.HasMember("retweet_of")
                     ? std::string("RT ") + tweet["retweet_of"].GetString()
                     : std::string(tweet["text"].GetString());
        writes.posted.push_back(entry);
    }
    for (const rapidjson::Value& pair : state["follows"].GetArray()) {
        writes.follows.emplace(pair[0].GetString(), pair[1].GetString());
    }
    return writes;
}

using ActionTest = SignedInTest;

constexpr const char* kCoffeeTweet = "1050000491934777371";
constexpr const char* kRetweetedByAnn = "1049967776363577358";

TEST_F(ActionTest, PostTakesTheTextInTheSystemCharacterSet) {
    EXPECT_TRUE(
        updateStatus("Gr\xFC\xDF"
                     "e aus Bergen & <Oslo>"));
    // The system-charset bytes arrive as their UTF-8 forms, while &, < and > are posted as plain
    // text.
    EXPECT_EQ(worldWrites(sim()).posted, std::vector<std::string>{"ann: Gr\xC3\xBC\xC3\x9F"
                                                                  "e aus Bergen & <Oslo>"});
}

TEST_F(ActionTest, RetweetFollowAndUnfollowChangeTheWorld) {
    const Follows before = worldWrites(sim()).follows;
    ASSERT_TRUE(before.count({"ann", "bob"}));
    ASSERT_FALSE(before.count({"ann", "frank"}));

    EXPECT_TRUE(retweet(kCoffeeTweet));
    EXPECT_TRUE(follow("frank"));
    EXPECT_TRUE(unfollow("bob"));

    const WorldWrites after = worldWrites(sim());
    EXPECT_EQ(after.posted, std::vector<std::string>{std::string("ann: RT ") + kCoffeeTweet});
    Follows expected = before;
    expected.insert({"ann", "frank"});
    expected.erase({"ann", "bob"});
    EXPECT_EQ(after.follows, expected);

    const std::vector<ReceivedRequest> requests = apiRequests();
    // Exactly three API calls go out, in action order: the retweet addressed by id in the path,
    // the follow carrying screen_name, and the unfollow as a POST.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].path, std::string("/1.1/statuses/retweet/") + kCoffeeTweet + ".json");
    EXPECT_EQ(requests[1].value("screen_name"), "frank");
    EXPECT_EQ(requests[2].method, "POST");
    EXPECT_EQ(requests[2].path, "/1.1/friendships/destroy.json");
}

struct Refusal {
    const char* name;
    std::function<bool()> action;
    const char* message;
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.name;
}

class RefusalTest : public SignedInTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTest, FailsWithTheServiceReasonAndChangesNothing) {
    const Refusal& refusal = GetParam();
    // A Home page is loaded first, giving state that the refused action must leave alone.
    ASSERT_TRUE(getHomeTimeLine(5, 2));
    const std::string firstTweet = text(getTweetIDString(0));
    const std::vector<std::string> ids = twitter().pagingIds();
    const WorldWrites before = worldWrites(sim());

    EXPECT_FALSE(refusal.action());

    EXPECT_NE(log.lastUserLine().find(refusal.message), std::string::npos) << log.lastUserLine();
    const WorldWrites after = worldWrites(sim());
    EXPECT_EQ(after.posted, before.posted);
    EXPECT_EQ(after.follows, before.follows);
    EXPECT_EQ(text(getTweetIDString(0)), firstTweet);
    EXPECT_EQ(twitter().pagingIds(), ids);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, RefusalTest,
    ::testing::Values(
        Refusal{"DuplicatePost", [] { return updateStatus("Note number 2 from the harbour"); },
                "Status is a duplicate."},
        Refusal{"SecondRetweet", [] { return retweet(kRetweetedByAnn); },
                "You have already retweeted this Tweet."},
        Refusal{"UnknownTweet", [] { return retweet("12345"); }, "No status found with that ID."},
        Refusal{"FollowYourself", [] { return follow("ann"); }, "You can't follow yourself."},
        Refusal{"UnfollowUnknownUser", [] { return unfollow("nobody-here"); },
                "Cannot find specified user."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionTest, FailedUnfollowSaysWhatFailed) {
    DeploymentSettings settings = deploymentSettings();
    settings.stallSeconds = 1;
    // The settings are changed before the loop, so both faults run with stallSeconds set to 1.
    setDeploymentSettings(settings);
    for (const char* kind : {"close", "stall_before"}) {
        SCOPED_TRACE(kind);
        SimFault fault;
        fault.kind = kind;
        fault.path = "/1.1/friendships/destroy.json";
        fault.seconds = 30;
        ASSERT_TRUE(sim().injectFault(fault));
        const std::size_t shownBefore = log.userLines().size();

        EXPECT_FALSE(unfollow("bob"));

        EXPECT_GT(log.userLines().size(), shownBefore);
        // rfind from position 0 checks that the last user line starts with this prefix.
        EXPECT_EQ(log.lastUserLine().rfind("ApiClient::performPost: ApiClient error (", 0), 0u)
            << log.lastUserLine();
    }
}

using NoAccountTest = ConnectionTest;

TEST_F(NoAccountTest, ActionsBeforeAnyAccountSendNothing) {
    // With no account, every action returns false, nullptr or -1, and no request reaches the
    // simulator.
    EXPECT_FALSE(updateStatus("hello"));
    EXPECT_FALSE(retweet(kCoffeeTweet));
    EXPECT_FALSE(follow("bob"));
    EXPECT_FALSE(unfollow("bob"));
    EXPECT_FALSE(getHomeTimeLine(5, 2));
    EXPECT_FALSE(getUserTimeLine("bob", 5, 2));
    EXPECT_EQ(getTweetText(0), nullptr);
    EXPECT_EQ(getLinkCount(0), -1);
    EXPECT_EQ(currentTwitter(), nullptr);
    EXPECT_EQ(sim().requestLogText(), "[]");
}

}  // namespace
