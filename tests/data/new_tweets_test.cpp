/*
 * Tests readNewTweets and tweetIdNumber. readNewTweets reads a timeline answer as a JSON array and
 * reports whether it parsed, how many elements the array held, and the tweets whose ids could be
 * read. tweetIdNumber turns an id string into a number, with 0 meaning none.
 */
#include "data/new_tweets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(NewTweets, EntriesGiveTheirIdAuthorAndText) {
    const NewTweets read = readNewTweets(
        R"([{"id_str":"1049967776363577358","full_text":"RT @ann: Fish &amp; chips",)"
        R"("user":{"screen_name":"bob"},"retweeted_status":{"id_str":"1"}},)"
        R"({"id_str":"1049952679356272641","text":"Short form","user":{"screen_name":"ann"}}])");
    ASSERT_TRUE(read.parsed);
    EXPECT_EQ(read.entries, 2u);
    ASSERT_EQ(read.tweets.size(), 2u);
    EXPECT_EQ(read.tweets[0].id, 1049967776363577358u) << "above 2^53, read exactly";
    EXPECT_EQ(read.tweets[0].authorScreenName, "bob") << "a retweet's entry is the retweeter's";
    // Text is kept as sent, so the HTML entity stays escaped. The second entry shows that text is
    // used when full_text is absent.
    EXPECT_EQ(read.tweets[0].text, "RT @ann: Fish &amp; chips");
    EXPECT_EQ(read.tweets[1].authorScreenName, "ann");
    EXPECT_EQ(read.tweets[1].text, "Short form");
}

TEST(NewTweets, AnswersOfAnyShape) {
    const struct {
        const char* answer;
        bool parsed;
        std::uint32_t entries;
        std::vector<std::uint64_t> ids;
    } cases[] = {
        {"[]", true, 0, {}},
        {R"({"errors":[{"code":88}]})", false, 0, {}},
        {"[{\"id_str\":\"5\"", false, 0, {}},
        {"not json", false, 0, {}},
        {"", false, 0, {}},
        {R"([1, "x", null, {"id":7}, {"id_str":7}, {"id_str":"12a"}, {"id_str":"0"}])",
         true,
         7,
         {}},
        {R"([{"id_str":"18446744073709551616"}, {"id_str":"-4"}, {"id_str":"9"}])", true, 3, {9}},
        {R"([{"id_str":"3","user":"ann","full_text":null}])", true, 1, {3}},
    };
    // entries counts every array element, even those dropped. The seven-element case keeps none,
    // since no element is an object with a usable id_str string; a number, a non-digit string and
    // "0" all fail. Ids that overflow 64 bits or carry a sign are dropped the same way. A user
    // that is not an object leaves the author empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const NewTweets read = readNewTweets(c.answer);
        EXPECT_EQ(read.parsed, c.parsed);
        EXPECT_EQ(read.entries, c.entries);
        std::vector<std::uint64_t> ids;
        for (const NewTweet& tweet : read.tweets) {
            ids.push_back(tweet.id);
            EXPECT_EQ(tweet.authorScreenName, "");
        }
        EXPECT_EQ(ids, c.ids);
    }
}

// Only plain decimal digits that fit in 64 bits give a number. Spaces, a sign, a hex prefix, the
// empty string and one past the largest 64-bit value all give 0.
TEST(NewTweets, IdTexts) {
    const struct {
        const char* text;
        std::uint64_t id;
    } cases[] = {{"1", 1},
                 {"18446744073709551615", 18446744073709551615u},
                 {"18446744073709551616", 0},
                 {"", 0},
                 {" 5", 0},
                 {"5 ", 0},
                 {"-5", 0},
                 {"0x10", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(tweetIdNumber(c.text), c.id) << c.text;
    }
}

}  // namespace
