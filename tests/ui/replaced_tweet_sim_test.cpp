/*
 * Checks getReplacedTweet on ines's home timeline of the demo world: HTML escapes are undone, and
 * mentions and links are wrapped in marks. A link's shortened display text appears in the text,
 * while its target URL does not; the target is looked up through linkFor. SetUp loads the page and
 * clears the shared display links and strings, and TearDown clears them again, so the size checks
 * count only the page under test. Non-ASCII text is rendered according to the current charset.
 */
#include "ui/replaced_tweet.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "connection/page_direction.h"
#include "connection/page_functions.h"
#include "connection/timeline_functions.h"
#include "tests/connection/connection_fixture.h"
#include "tests/support/rendering_test_support.h"
#include "text/charset.h"
#include "text/display_strings.h"
#include "text/link_table.h"

namespace {

// A tweet of the demo world with an emoji, "<" and "&" before its mention and link.
constexpr const char* kPinnedId = "1040701497668665425";

// ines's home timeline of the demo world, read as one page of up to 200 tweets.
class ReplacedTweetTest : public ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(sim().loadWorld(std::string(QUILLON_SOURCE_DIR) + "/sim/worlds/demo.json"));
        useSimCredentials(sim());
        forgetDisplayLinks();
        releaseDisplayStrings();
        selectAccount("ines");
        ASSERT_TRUE(getHomeTimeLine(200, kFirstPage));
        // Tweets are counted up to the first index with no ID.
        for (std::uint32_t i = 0; getTweetIDString(i) != nullptr; ++i) {
            count = i + 1;
        }
        ASSERT_GT(count, 100u);
    }
    void TearDown() override {
        releaseDisplayStrings();
        forgetDisplayLinks();
        ConnectionTest::TearDown();
    }

    std::int32_t indexOf(std::string_view id) const {
        for (std::uint32_t i = 0; i < count; ++i) {
            if (id == getTweetIDString(i)) {
                return static_cast<std::int32_t>(i);
            }
        }
        return -1;
    }

    std::uint32_t count = 0;
};

// Every "@" outside the links' marks starts a mention mark.
bool mentionsMarked(std::string_view rendered) {
    // A link start or end mark toggles inLink by comparing its second character with kLinkStart's,
    // and the loop skips the rest of the mark; an '@' outside a link must directly follow
    // kMentionStart.
    bool inLink = false;
    for (std::size_t at = 0; at < rendered.size(); ++at) {
        if (rendered.substr(at).starts_with(kLinkStart) ||
            rendered.substr(at).starts_with(kLinkEnd)) {
            inLink = rendered[at + 1] == kLinkStart[1];
            at += kLinkStart.size() - 1;
        } else if (rendered[at] == '@' && !inLink &&
                   !rendered.substr(0, at).ends_with(kMentionStart)) {
            return false;
        }
    }
    return true;
}

TEST_F(ReplacedTweetTest, EveryTweetOfAPageIsRenderedWithItsLinksAndMentions) {
    // try_emplace keeps the first target seen for each display text; linkFor must keep answering
    // that target even when a later tweet shows the same text for another link.
    std::map<std::string, std::string> firstLinkOf;  // display text -> first link rendered
    std::size_t links = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const char* rendered = getReplacedTweet(i);
        ASSERT_NE(rendered, nullptr) << i;
        const std::string_view text = rendered;
        SCOPED_TRACE(visibleMarks(text));
        for (const char* escaped : {"&amp;", "&lt;", "&gt;"}) {
            EXPECT_EQ(text.find(escaped), std::string_view::npos);
        }
        EXPECT_TRUE(mentionsMarked(text));
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(getLinkCount(i)); ++j, ++links) {
            std::string display;
            // The link's display text is converted the way the rendering converts it before it is
            // searched for between the link marks.
            convertString(display, getLinkURL(i, j), true);
            const std::string target = getLinkTargetURL(i, j);
            EXPECT_NE(text.find(std::string(kLinkStart) + display + std::string(kLinkEnd)),
                      std::string_view::npos);
            EXPECT_EQ(text.find(target), std::string_view::npos);
            firstLinkOf.try_emplace(display, target);
            EXPECT_EQ(linkFor(display), firstLinkOf[display]);
        }
    }
    // One display-link entry per distinct display text and one display string per rendered tweet.
    EXPECT_GT(links, 10u);
    EXPECT_EQ(displayLinkMap().size(), firstLinkOf.size());
    EXPECT_EQ(displayStrings().size(), count);
}

TEST_F(ReplacedTweetTest, ATweetWithEscapedAndNonAsciiTextBeforeItsLinkInBothCharsets) {
    const std::int32_t index = indexOf(kPinnedId);
    ASSERT_GE(index, 0);
    const auto i = static_cast<std::uint32_t>(index);

    // In the default charset both the emoji and the ellipsis that ends the link text become '?',
    // and the link is registered under that '?' form.
    EXPECT_EQ(visibleMarks(getReplacedTweet(i)),
              "Our little garden ? costs < 5 euros & is worth it [M@inesM] "
              "[Lexample.org/recipes/piero?L]");
    EXPECT_EQ(linkFor("example.org/recipes/piero?"), getLinkTargetURL(i, 0));

    // Under UTF-8 the same tweet keeps the emoji and the ellipsis, and the link is also found
    // under the UTF-8 display text.
    const CharsetScope utf8("UTF-8");
    EXPECT_EQ(visibleMarks(getReplacedTweet(i)),
              "Our little garden \U0001F331 costs < 5 euros & is worth it [M@inesM] "
              "[Lexample.org/recipes/piero\u2026L]");
    EXPECT_EQ(linkFor("example.org/recipes/piero\u2026"), getLinkTargetURL(i, 0));
}

TEST_F(ReplacedTweetTest, ATweetBeyondThePageHasNoText) {
    // Index count is the first past the page; UINT32_MAX checks the far end.
    EXPECT_EQ(getReplacedTweet(count), nullptr);
    EXPECT_EQ(getReplacedTweet(UINT32_MAX), nullptr);
}

}  // namespace
