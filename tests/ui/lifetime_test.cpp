// A load started from a tweet view's own button or text replaces that view. These tests drive
// such loads through the window, so that the sanitizers see any use of a destroyed view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST_F(LifetimeTest, DeleteDisposesOfTheViewWhoseButtonWasPressed) {
    filled.settings.tweetsPerPage = 20;
    setShell(filled);
    ASSERT_TRUE(load(kTimelineHome));
    for (const char* own : {"My own words", "Count me in for the picnic"}) {
        SCOPED_TRACE(own);
        tk::Group* view = viewShowing(own);
        ASSERT_NE(view, nullptr);
        const std::size_t before = tweetViews().size();
        answerNextRequester(0);
        ASSERT_TRUE(clickButton(*parts(*view).buttons, kDeleteButton));
        EXPECT_EQ(viewShowing(own), nullptr);
        EXPECT_EQ(tweetViews().size(), before - 1);
        EXPECT_EQ(log.lastUserLine(), "Main: Delete ok ()");
    }
    // The page goes on: its other views still act.
    ASSERT_TRUE(clickButton(*parts(*tweetViews().front()).buttons, kInfoButton));
    ASSERT_NE(userView(), nullptr);
}

TEST_F(LifetimeTest, AConversationOpenedFromAViewsOwnLineReplacesItsPage) {
    filled.settings.tweetsPerPage = 20;
    setShell(filled);
    ASSERT_TRUE(load(kTimelineHome));
    // From the last reply of the picnic thread up to its start, then from a view of the
    // conversation shown: each time the line's own view goes with its page.
    for (const char* reply : {"Bring the blanket", "Count me in for the picnic"}) {
        SCOPED_TRACE(reply);
        tk::Group* view = viewShowing(reply);
        ASSERT_NE(view, nullptr);
        const TweetParts p = parts(*view);
        ASSERT_NE(p.replyLine, nullptr);
        ASSERT_TRUE(click(*p.replyLine));
        EXPECT_EQ(timelineKind(), kTimelineConversation);
        EXPECT_EQ(lampState(), tk::Lamp::State::Ok);
        const std::vector<tk::Group*> conversation = tweetViews();
        ASSERT_GE(conversation.size(), 3u);
        EXPECT_NE(shownText(*parts(*conversation.front()).text).find("Picnic in the park"),
                  std::string::npos)
            << "oldest first";
        tk::Group* chosen = viewShowing(reply);
        ASSERT_NE(chosen, nullptr);
        for (tk::Group* shown : conversation) {
            EXPECT_EQ(shown->accented(), shown == chosen);
        }
    }
    // The thread whose start was deleted.
    ASSERT_TRUE(load(kTimelineHome));
    tk::Group* basket = viewShowing("Which basket");
    ASSERT_NE(basket, nullptr);
    ASSERT_NE(parts(*basket).replyLine, nullptr);
    ASSERT_TRUE(click(*parts(*basket).replyLine));
    ASSERT_EQ(tweetViews().size(), 1u);
    tk::Text* missing = leadingLine();
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->contents(), "Earlier tweets are not available");
    EXPECT_TRUE(tweetViews().front()->accented());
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
