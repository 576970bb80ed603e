/*
 * Checks how new tweets are counted for each timeline, and how rate-limit answers pause refreshes.
 * countNews counts tweets from an answer that are newer than newestSeen and written by someone
 * else, and moves newestSeen forward. countShown takes out the tweets that a shown page covers.
 * countText, labelWithCount and titlePrefix turn what is waiting into text. The helpers build
 * tweets and answered TimelineNews values with status 200, so each case changes only the fields it
 * is about.
 */
#include "ui/live_counts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/time_zone.h"
#include "ui/live_limits.h"

namespace {

NewTweet tweet(std::uint64_t id, const char* author) {
    NewTweet made;
    made.id = id;
    made.authorScreenName = author;
    made.text = "text of " + std::to_string(id);
    return made;
}

TimelineNews news(const char* since, std::vector<NewTweet> tweets, bool full = false) {
    TimelineNews made;
    made.asked = true;
    made.answered = true;
    made.status = 200;
    made.sinceId = since;
    made.full = full;
    made.tweets = std::move(tweets);
    return made;
}

// Keeps the order in which countNews returned the counted tweets.
std::vector<std::uint64_t> ids(const std::vector<const NewTweet*>& tweets) {
    std::vector<std::uint64_t> all;
    for (const NewTweet* counted : tweets) {
        all.push_back(counted->id);
    }
    return all;
}

// Traced: newestSeen 100; 105 by bob is counted; 104 and 103 are ann's own (the name matches in
// any case); the second 105 is a repeat; 102 by chloe is counted; 99 is older than 100.
TEST(LiveCounts, NewTweetsOfOthersCountOnceAndTheNewestSeenMovesOn) {
    TimelineCount count;
    count.newestSeen = 100;
    const TimelineNews first =
        news("100", {tweet(105, "bob"), tweet(104, "ann"), tweet(103, "ANN"), tweet(105, "bob"),
                     tweet(102, "chloe"), tweet(99, "dave")});
    EXPECT_EQ(ids(countNews(count, first, "ann")), (std::vector<std::uint64_t>{105, 102}))
        << "own tweets and retweets (any case), a repeat and an old one are not counted";
    EXPECT_EQ(count.newestSeen, 105u) << "own tweets are seen too";
    EXPECT_EQ(countText(count), "2");

    // 107 is ann's own, so it is not counted but still moves newestSeen to 107; 106 is counted and
    // 105 was already seen, making three waiting in all.
    const TimelineNews second =
        news("105", {tweet(107, "ann"), tweet(106, "bob"), tweet(105, "bob")});
    EXPECT_EQ(ids(countNews(count, second, "ann")), (std::vector<std::uint64_t>{106}));
    EXPECT_EQ(count.newestSeen, 107u);
    EXPECT_EQ(labelWithCount("_Home", count), "_Home (3)");
}

// A first answer (empty sinceId) only sets newestSeen: to its newest tweet, or to
// kBeforeEveryTweet when it is empty; an unanswered or empty later answer leaves newestSeen as it
// was.
TEST(LiveCounts, AnswersThatCountNothing) {
    TimelineNews baseline = news("", {tweet(500, "bob")});
    TimelineNews failed = news("100", {tweet(600, "bob")});
    failed.answered = false;
    failed.status = 503;
    const struct {
        const char* what;
        TimelineNews answer;
        std::uint64_t seenBefore;
        std::uint64_t seenAfter;
    } cases[] = {
        {"the first answer, nothing seen before", baseline, 0, 500},
        {"an empty first answer", news("", {}), 0, kBeforeEveryTweet},
        {"no answer", failed, 100, 100},
        {"an empty answer", news("100", {}), 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TimelineCount count;
        count.newestSeen = c.seenBefore;
        EXPECT_TRUE(countNews(count, c.answer, "ann").empty());
        EXPECT_EQ(count.newestSeen, c.seenAfter);
        EXPECT_EQ(countText(count), "");
        EXPECT_EQ(labelWithCount("_Mentions", count), "_Mentions");
    }
}

// Both ways of seeing a timeline empty, an empty first answer and an empty newest page shown, make
// the next tweet count as news.
TEST(LiveCounts, TheFirstTweetOfATimelineSeenEmptyIsNews) {
    TimelineCount asked;
    countNews(asked, news("", {}), "ann");
    TimelineCount shown;
    countShown(shown, 0, 0, true);
    for (TimelineCount* count : {&asked, &shown}) {
        EXPECT_EQ(ids(countNews(*count, news("1", {tweet(700, "bob")}), "ann")),
                  (std::vector<std::uint64_t>{700}));
        EXPECT_EQ(countText(*count), "1");
    }
}

TEST(LiveCounts, MoreThanOneFullAnswerShowsAsTwoHundredPlus) {
    // Makes n tweets by bob, newest first, with ids from from + n - 1 down to from.
    const auto many = [](std::uint64_t from, int n) {
        std::vector<NewTweet> tweets;
        for (int i = n - 1; i >= 0; --i) {
            tweets.push_back(tweet(from + static_cast<std::uint64_t>(i), "bob"));
        }
        return tweets;
    };
    TimelineCount count;
    count.newestSeen = 1;
    // 150, then 50 more gives exactly 200; 10 more goes past the cap and shows as "200+", while
    // the waiting list stays bounded.
    countNews(count, news("1", many(1000, 150)), "ann");
    EXPECT_EQ(countText(count), "150");
    countNews(count, news("1149", many(2000, 50)), "ann");
    EXPECT_EQ(countText(count), "200");
    countNews(count, news("2049", many(3000, 10)), "ann");
    EXPECT_EQ(countText(count), "200+");
    EXPECT_LE(count.waiting.size(), kMostCounted + 1) << "no more is kept than is shown";

    TimelineCount full;
    full.newestSeen = 1;
    // A single full answer shows "200+" at once; a newest page shown from 1199 then clears every
    // waiting tweet and the overflow, even those below its lower end of 1195.
    countNews(full, news("1", many(1000, 200), true), "ann");
    EXPECT_EQ(countText(full), "200+") << "a full answer may have left tweets out";
    countShown(full, 1199, 1195, true);
    EXPECT_EQ(countText(full), "");
}

TEST(LiveCounts, ShownPagesTakeTheirTweetsOut) {
    TimelineCount count;
    count.newestSeen = 100;
    countNews(count, news("100", {tweet(130, "bob"), tweet(120, "bob"), tweet(110, "bob")}), "ann");
    // An older page takes out only the tweets between its ends: 120 leaves, while 130 and 110
    // stay.
    countShown(count, 125, 115, false);
    EXPECT_EQ(countText(count), "2") << "an older page shows the tweet between its ends";
    EXPECT_EQ(count.newestShown, 0u) << "only a page from the newest on is Home shown";
    // A page from the newest on clears everything and moves both newestShown and newestSeen to its
    // top, 140.
    countShown(count, 140, 90, true);
    EXPECT_EQ(countText(count), "");
    EXPECT_EQ(count.newestShown, 140u);
    EXPECT_EQ(count.newestSeen, 140u);
    countShown(count, 0, 0, false);
    EXPECT_EQ(count.newestSeen, 140u) << "an empty page moves nothing";
}

TEST(LiveCounts, TitleCountsEachWaitingTweetOnce) {
    TimelineCount home;
    TimelineCount mentions;
    EXPECT_EQ(titlePrefix(home, mentions), "");
    // The title counts the union of both lists: {1, 2, 3} and {3, 4} make 4; an overflow in either
    // list shows "(200+) ".
    home.waiting = {1, 2, 3};
    mentions.waiting = {3, 4};
    EXPECT_EQ(titlePrefix(home, mentions), "(4) ") << "a mention in Home is one tweet";
    mentions.overflow = true;
    EXPECT_EQ(titlePrefix(home, mentions), "(200+) ");
}

TEST(LiveLimits, RefreshLeavesTheLastTwoRequestsOfAWindow) {
    const std::time_t now = 1539345600;
    AccountLive account;
    // Each answer is noted on the same account, so every case starts from the state the case
    // before it left.
    const auto answer = [&](std::int64_t remaining, std::time_t reset, std::int32_t offset) {
        RateLimit limit;
        limit.endpoint = std::string(kHomePath);
        limit.account = "ann";
        limit.limit = 15;
        limit.remaining = remaining;
        limit.reset = reset;
        limit.clockOffset = offset;
        noteRateLimit(account, limit, now);
    };
    const struct {
        const char* what;
        std::int64_t remaining;
        std::time_t reset;
        std::int32_t offset;
        std::time_t pausedUntil;
    } cases[] = {
        {"three left", 3, now + 600, 0, 0},
        {"two left", 2, now + 600, 0, now + 600},
        {"none left, on a clock 30 s ahead", 0, now + 600, 30, now + 570},
        {"none left of a window that has ended", 0, now - 5, 0, 0},
        {"none left, its end not said", 0, 0, 0, now + 900},
        {"nothing said", -1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answer(c.remaining, c.reset, c.offset);
        EXPECT_EQ(refreshPausedUntil(account, kHomePath, now), c.pausedUntil);
        EXPECT_EQ(refreshPausedUntil(account, kMentionsPath, now), 0) << "windows are per endpoint";
    }
}

TEST(LiveLimits, NoticeNamesTheTimelineAndTheUsersTime) {
    // Times in the notice are given in the user's time zone, set here for the whole test.
    platform::setUserTimeZone("Europe/Berlin");
    const std::time_t at = 1539347520;  // 12:32 UTC, 14:32 in Berlin's summer
    const struct {
        std::string_view endpoint;
        const char* notice;
    } cases[] = {
        {kHomePath, "Home can be loaded again at 14:32"},
        {kMentionsPath, "Mentions can be loaded again at 14:32"},
        {"/1.1/search/tweets.json", "The tweet search can be loaded again at 14:32"},
        {"/1.1/users/show.json", "The user's timeline can be loaded again at 14:32"},
        {"/1.1/lists/x.json", "The page can be loaded again at 14:32"},
    };
    for (const auto& c : cases) {
        // Known endpoints are named by their timeline; any other gets "The page".
        EXPECT_EQ(loadAgainNotice(c.endpoint, at), c.notice);
    }
}

}  // namespace
