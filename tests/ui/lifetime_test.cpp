// A load started from a tweet view's own button or text replaces that view. These tests drive
// such loads through the window, so that the sanitizers see any use of a destroyed view.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/timeline_fixture.h"
#include "text/display_strings.h"
#include "ui/timeline_selection.h"
#include "ui/timeline_view.h"

namespace {

class LifetimeTest : public TimelineTest {
protected:
    void SetUp() override {
        TimelineTest::SetUp();
        if (!HasFatalFailure()) {
            useWorldFile(VIEWS_WORLD);
            filled.settings.tweetsPerPage = 4;
            setShell(filled);
        }
    }

    TweetParts firstView() {
        const std::vector<tk::Group*> views = tweetViews();
        if (views.empty()) {
            ADD_FAILURE() << "no tweet view";
            return {};
        }
        return parts(*views.front());
    }
};

TEST_F(LifetimeTest, InfoReplacesThePageItBelongsTo) {
    ASSERT_TRUE(load(kTimelineHome));
    for (int round = 0; round < 3; ++round) {
        const TweetParts p = firstView();
        ASSERT_NE(p.buttons, nullptr);
        ASSERT_TRUE(clickButton(*p.buttons, kInfoButton));
        ASSERT_EQ(timelineKind(), kTimelineUser);
        ASSERT_NE(userView(), nullptr) << round;
        EXPECT_EQ(lampState(), tk::Lamp::State::Ok);
    }
}

TEST_F(LifetimeTest, DoubleClickedNameAndLinkThenTheirPageIsReplaced) {
    ASSERT_TRUE(load(kTimelineTweetSearch, kFirstPage, "example"));
    tk::Group* links = viewShowing("Links:");
    ASSERT_NE(links, nullptr);
    ASSERT_TRUE(doubleClickText(*parts(*links).text, "example.com", 2));
    EXPECT_EQ(takeRecord(browserRecord, 10).size(), 1u);
    // The link's page is still shown; a load from a name in another view replaces it.
    ASSERT_TRUE(load(kTimelineHome));
    filled.settings.tweetsPerPage = 20;
    setShell(filled);
    ASSERT_TRUE(loadTimeLine(kFirstPage));
    tk::Group* hello = viewShowing("say hello");
    ASSERT_NE(hello, nullptr);
    ASSERT_TRUE(doubleClickText(*parts(*hello).text, "ann", 1));
    EXPECT_STREQ(searchPhrase(), "ann");
    ASSERT_NE(userView(), nullptr);
    // Again from the new page: a name in one of ann's own tweets.
    ASSERT_TRUE(load(kTimelineHome));
    hello = viewShowing("say hello");
    ASSERT_NE(hello, nullptr);
    ASSERT_TRUE(doubleClickText(*parts(*hello).text, "how", 1));
    EXPECT_STREQ(searchPhrase(), "ann");
}

TEST_F(LifetimeTest, APhotoPressedThenItsPageReplaced) {
    filled.settings.tweetsPerPage = 20;
    setShell(filled);
    ASSERT_TRUE(load(kTimelineHome));
    tk::Group* view = viewShowing("Two photos here");
    ASSERT_NE(view, nullptr);
    const TweetParts p = parts(*view);
    ASSERT_TRUE(clickPicture(*p.photos[0]));
    EXPECT_EQ(takeRecord(viewerRecord, kProgramWait).size(), 1u);
    // The same view's Info replaces the page under the photo just pressed.
    ASSERT_TRUE(clickButton(*p.buttons, kInfoButton));
    ASSERT_NE(userView(), nullptr);
    tk::Group* again = viewShowing("Two photos here");
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(clickPicture(*parts(*again).photos[1]));
    EXPECT_EQ(takeRecord(viewerRecord, kProgramWait).size(), 1u);
    ASSERT_TRUE(load(kTimelineHome));
}

TEST_F(LifetimeTest, AHundredLoadsInARowFromTheViewsOwnButtons) {
    ASSERT_TRUE(load(kTimelineHome));
    for (int round = 0; round < 100; ++round) {
        const TweetParts p = firstView();
        ASSERT_NE(p.buttons, nullptr) << round;
        ASSERT_TRUE(clickButton(*p.buttons, kInfoButton)) << round;
        ASSERT_NE(userView(), nullptr) << round;
        ASSERT_FALSE(tweetViews().empty()) << round;
    }
    clearTweets();
    EXPECT_TRUE(displayStrings().empty());
}

}  // namespace
