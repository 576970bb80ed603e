// Actions on one tweet sent as the views send them (without an input loop they run at once):
// what the answer says, a second press, and the service's own words for a refusal.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "connection/action_functions.h"
#include "tests/connection/connection_fixture.h"

namespace {

// Like, unlike, retweet and undo all press this one tweet, so its counts move through the table in
// order: likes 10 to 11 after the like, back to 10 after the unlike, then retweets 4 to 5 and back
// to 4.
constexpr const char* kSunset = "1049975326110777361";        // bob's, 4 retweets and 10 likes
constexpr const char* kFishAndChips = "1049965259781177357";  // ann's
constexpr const char* kCafe = "1049970292945977359";          // chloe's "@ann are you coming"
constexpr const char* kDeleted = "1049919961297977848";

using TweetActionTest = SignedInTest;

// One answer as the views get it.
struct Answer {
    // called tells "the callback never ran" apart from an answer left at its defaults; the test
    // asserts it before trusting any other field.
    bool called = false;
    WriteOutcome outcome;
    WriteAnswer answer;
};

// This works only because the fixture runs the action at once: the lambda captures got by
// reference, so the Answer returned is whatever the callback stored before start came back.
Answer send(const std::function<void(const char*, AnsweredDone)>& start, const char* id) {
    Answer got;
    start(id, [&got](const WriteOutcome& outcome, const WriteAnswer& answer) {
        got.called = true;
        got.outcome = outcome;
        got.answer = answer;
    });
    return got;
}

// In the table, a second press that is refused but still holds is paired with counts of -1, for an
// answer that carries no tweet counts.
struct Expected {
    bool done;
    bool holds;
    std::int32_t code;  // the service's code of a refusal, 0 for none
    std::int32_t retweets;
    std::int32_t likes;
};

// Cases share one simulated world and run in order, so each case sees what the cases before it
// left, and each second press meets the state its first press made.
TEST_F(TweetActionTest, EachActionThenTheSamePressAgain) {
    const struct {
        const char* what;
        std::function<void(const char*, AnsweredDone)> start;
        const char* tweet;
        Expected first;
        Expected second;
        const char* path;
    } cases[] = {
        {"like",
         startLike,
         kSunset,
         {true, true, 0, 4, 11},
         {false, true, 139, -1, -1},
         "/1.1/favorites/create.json"},
        {"unlike",
         startUnlike,
         kSunset,
         {true, true, 0, 4, 10},
         {false, true, 144, -1, -1},
         "/1.1/favorites/destroy.json"},
        {"retweet",
         startRetweet,
         kSunset,
         {true, true, 0, 5, 10},
         {false, true, 327, -1, -1},
         "/1.1/statuses/retweet/1049975326110777361.json"},
        // Taking back a retweet that is not there answers with the tweet.
        {"undo retweet",
         startUnretweet,
         kSunset,
         {true, true, 0, 4, 10},
         {true, true, 0, 4, 10},
         "/1.1/statuses/unretweet/1049975326110777361.json"},
        {"delete",
         startDestroy,
         kFishAndChips,
         {true, true, 0, 0, 0},
         {false, true, 144, -1, -1},
         "/1.1/statuses/destroy/1049965259781177357.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs twice: once with first, then with second, with the same tweet and path.
        for (const Expected* expected : {&c.first, &c.second}) {
            SCOPED_TRACE(expected == &c.first ? "first press" : "second press");
            // Clearing the log before every press lets the size check below prove that one press
            // sent exactly one request.
            sim().clearLog();
            const Answer got = send(c.start, c.tweet);
            ASSERT_TRUE(got.called);
            EXPECT_EQ(got.outcome.done, expected->done);
            EXPECT_EQ(got.answer.holds, expected->holds);
            EXPECT_EQ(got.outcome.serviceCode, expected->code);
            EXPECT_EQ(got.answer.counts.retweets, expected->retweets);
            EXPECT_EQ(got.answer.counts.likes, expected->likes);
            // ASSERT rather than EXPECT, so lastApiRequest is read only when one request is
            // actually logged.
            ASSERT_EQ(apiRequests().size(), 1u);
            EXPECT_EQ(lastApiRequest().method, "POST");
            EXPECT_EQ(lastApiRequest().path, c.path);
        }
    }
    const rapidjson::Document state = sim().worldState();
    // The like from the first case was taken back by the unlike, so the world ends with none.
    EXPECT_EQ(state["likes"].Size(), 0u);
    // The retweet taken back, then ann's own tweet.
    ASSERT_EQ(state["destroyed"].Size(), 2u);
    // Index 1 because the undone retweet was recorded first, by the undo retweet case.
    EXPECT_STREQ(state["destroyed"][1].GetString(), kFishAndChips);
}

// Unlike the repeated presses above, these refusals leave holds false, because the wish is not
// true, and the service's message must reach both the outcome and the status line word for word.
TEST_F(TweetActionTest, RefusalsThatDoNotHoldCarryTheServicesWords) {
    const struct {
        const char* what;
        std::function<void(const char*, AnsweredDone)> start;
        const char* tweet;
        const char* message;
    } cases[] = {
        {"delete another's tweet", startDestroy, kSunset,
         "You may not delete another user's status."},
        {"like a deleted tweet", startLike, kDeleted, "No status found with that ID."},
        {"retweet a deleted tweet", startRetweet, kDeleted, "No status found with that ID."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Answer got = send(c.start, c.tweet);
        EXPECT_FALSE(got.outcome.done);
        EXPECT_FALSE(got.answer.holds);
        EXPECT_EQ(got.outcome.serviceMessage, c.message);
        // The client said so on the status line too.
        EXPECT_EQ(log.lastShown(), c.message);
    }
}

TEST_F(TweetActionTest, AFollowAlreadyAskedForHolds) {
    // eve is protected: a follow is a request, and asking again is refused as asked already.
    Answer got = send(startFollow, "eve");
    EXPECT_TRUE(got.outcome.done);
    got = send(startFollow, "eve");
    // The second request for the same protected account is refused with a service code, yet holds
    // stays true: the request is already in place, the same pairing as a repeated like.
    EXPECT_FALSE(got.outcome.done);
    EXPECT_EQ(got.outcome.serviceCode, 160);
    EXPECT_TRUE(got.answer.holds);
    got = send(startFollow, "ann");
    // The signed-in account following itself gets an answer whose holds is false.
    EXPECT_FALSE(got.answer.holds) << "following oneself is no wish that holds";
}

TEST_F(TweetActionTest, AReplyGoesOutWithTheTweetItAnswersAndInTheServicesCharacterSet) {
    WriteOutcome outcome;
    // startReply takes a callback of a WriteOutcome alone, unlike the start functions in the
    // tables, and its text is given as raw bytes that are not in the service's character set.
    startReply(
        "Gr\xFC\xDF"
        "e",
        kCafe, [&](const WriteOutcome& answer) { outcome = answer; });
    EXPECT_TRUE(outcome.done);
    // The request must carry the replied-to tweet's id and ask the service to fill in the reply
    // metadata.
    EXPECT_EQ(lastApiRequest().value("in_reply_to_status_id"), kCafe);
    EXPECT_EQ(lastApiRequest().value("auto_populate_reply_metadata"), "true");
    const rapidjson::Document state = sim().worldState();
    ASSERT_EQ(state["posted"].Size(), 1u);
    // The posted text is expected with the replied-to author's mention in front and the given
    // bytes converted to the service's character set.
    EXPECT_STREQ(state["posted"][0]["text"].GetString(),
                 "@chloe Gr\xC3\xBC\xC3\x9F"
                 "e");
    EXPECT_STREQ(state["posted"][0]["in_reply_to"].GetString(), kCafe);

    // outcome is reused from the first reply, so the checks below pass only if this callback
    // overwrote the earlier success.
    startReply("Where did it go?", kDeleted, [&](const WriteOutcome& answer) { outcome = answer; });
    EXPECT_FALSE(outcome.done);
    // A reply to a deleted tweet gets its own refusal code and message, which outcome must carry.
    EXPECT_EQ(outcome.serviceCode, 385);
    EXPECT_EQ(outcome.serviceMessage,
              "You attempted to reply to a Tweet that is deleted or not visible to you.");
}

}  // namespace
