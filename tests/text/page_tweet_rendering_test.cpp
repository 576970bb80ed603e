#include <gtest/gtest.h>

#include <string>

#include "data/json_data.h"
#include "tests/support/log_recorder.h"
#include "tests/support/rendering_test_support.h"
#include "text/display_strings.h"
#include "text/link_table.h"
#include "text/tweet_rendering.h"

namespace {

class PageTweetRenderingTest : public ::testing::Test {
protected:
    void SetUp() override {
        forgetDisplayLinks();
        releaseDisplayStrings();
    }
    void TearDown() override {
        forgetDisplayLinks();
        releaseDisplayStrings();
    }

    const CharsetScope m_charset{nullptr};
};

// A tweet as the service sends it: the text escaped, the link positions counting its code
// points.
const char* const kPage = R"([
  {"id_str": "3", "full_text": "Q&amp;A caf\u00e9 \ud83d\ude00 https://t.co/aaa @bob &lt;3",
   "entities": {"urls": [{"url": "https://t.co/aaa", "display_url": "ex.com/\u00e9",
                          "indices": [15, 31]}]}},
  {"id_str": "2", "full_text": "RT @ann: cut",
   "retweeted_status": {"full_text": "see https://t.co/bbb &amp; @ann",
                        "entities": {"urls": [{"display_url": "rt.example",
                                               "indices": [4, 20]}]}}},
  {"id_str": "1", "full_text": "no indices https://t.co/ccc https://t.co/ddd",
   "entities": {"urls": [{"display_url": "c.example"},
                         {"display_url": "d.example", "indices": [-28, 44]},
                         {"display_url": "e.example", "indices": [11, "27"]}]}},
  {"id_str": "0"}
])";

TEST_F(PageTweetRenderingTest, RendersATweetIntoTheDisplayPool) {
    const JSONData page(kPage);
    const char* rendered = renderPageTweet(page, 0);
    ASSERT_NE(rendered, nullptr);
    EXPECT_EQ(visibleMarks(rendered), "Q&A caf\xe9 ? [Lex.com/\xe9L] [M@bobM] <3");
    ASSERT_FALSE(displayStrings().empty());
    EXPECT_EQ(displayStrings().back().get(), rendered);
    EXPECT_EQ(linkFor("ex.com/\xe9"), "https://t.co/aaa");
}

TEST_F(PageTweetRenderingTest, RendersTheRetweetedTweet) {
    const JSONData page(kPage);
    EXPECT_EQ(visibleMarks(renderPageTweet(page, 1)), "see [Lrt.exampleL] & [M@ann");
}

TEST_F(PageTweetRenderingTest, LinksWithoutUsablePositionsStayAndTheirUrlIsNotRead) {
    const JSONData page(kPage);
    LogRecorder log(LogRecorder::Scope::EveryLine);
    EXPECT_STREQ(renderPageTweet(page, 2), "no indices https://t.co/ccc https://t.co/ddd");
    EXPECT_FALSE(log.wrote("JSONData: getLinkURL (2)"));
    EXPECT_TRUE(displayLinkMap().empty());
}

TEST_F(PageTweetRenderingTest, ATweetWithoutTextGivesNothing) {
    const JSONData page(kPage);
    LogRecorder log(LogRecorder::Scope::EveryLine);
    for (const std::uint32_t index : {3u, 4u, 4000000000u}) {
        EXPECT_EQ(renderPageTweet(page, index), nullptr);
    }
    EXPECT_TRUE(log.wroteQuietly("getReplacedTweet:  (3)"));
    EXPECT_TRUE(log.wroteQuietly("getReplacedTweet: getTweeText returned NULL (3)"));
    EXPECT_TRUE(log.wroteQuietly("getReplacedTweet: getTweeText returned NULL (-294967296)"));
    EXPECT_TRUE(displayStrings().empty());
}

std::string pageOf(std::size_t count, const std::string& tweet) {
    std::string page = "[";
    for (std::size_t i = 0; i < count; ++i) {
        page += (i > 0 ? "," : "") + tweet;
    }
    return page + "]";
}

TEST_F(PageTweetRenderingTest, APageOfTweetsWithoutTextRendersNothing) {
    const JSONData page(
        pageOf(200, R"({"id_str": "7", "entities": {"urls": [{"indices": [0, 5]}]}})"));
    for (std::uint32_t i = 0; i <= 200; ++i) {
        EXPECT_EQ(renderPageTweet(page, i), nullptr);
    }
    EXPECT_TRUE(displayStrings().empty());
}

TEST_F(PageTweetRenderingTest, EmptyTextsGiveEmptyTexts) {
    const JSONData page(pageOf(200, R"({"full_text": "", "entities": {"urls": [{"display_url": "x",
                                                                  "indices": [0, 0]}]}})"));
    for (std::uint32_t i = 0; i < 200; ++i) {
        const char* rendered = renderPageTweet(page, i);
        ASSERT_NE(rendered, nullptr);
        EXPECT_STREQ(rendered, "");
    }
    EXPECT_EQ(displayStrings().size(), 200u);
    EXPECT_TRUE(displayLinkMap().empty());
}

}  // namespace
