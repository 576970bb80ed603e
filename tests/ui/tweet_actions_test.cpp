// The buttons that act on a tweet or its author, through the window against the service: the
// request, what the views show at once, a second press, the answers that say the wish holds
// already, and the service's own words for a refusal. Without an input loop the requests run
// at once, so each click is answered before the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "api/api_client.h"
#include "tests/toolkit/toolkit_test_support.h"
#include "tests/ui/timeline_fixture.h"
#include "toolkit/requester.h"
#include "toolkit/toolkit.h"
#include "ui/handlers.h"
#include "ui/selected_tweet_actions.h"
#include "ui/timeline_selection.h"
#include "ui/timeline_view.h"
#include "ui/tweet_selection.h"
#include "ui/view_state.h"

namespace {

// The views world: bob's original is retweeted by ann and by rtwenty, so the page shows it
// three times; ann likes bob's "Bring the blanket".
constexpr const char* kOriginal = "1100000000000000001";
// Id of the signed-in account's own tweet "My own words"; the delete test expects it in the
// destroy path and as the only entry in the world's destroyed list.
constexpr const char* kOwnWords = "1100000000000000003";
// Id of "Bring the blanket", which the second client unlikes behind the page's back so the view's
// Unlike press meets a wish that already holds.
constexpr const char* kBlanket = "1099999999999999904";

// Every button id a tweet view can carry; shownButtons looks only at these, so a button left out
// here could never show up in an expected set.
const std::vector<int> kAllButtons = {kFollowButton, kUnfollowButton,    kRetweetButton,
                                      kInfoButton,   kReplyButton,       kLikeButton,
                                      kUnlikeButton, kUndoRetweetButton, kDeleteButton};

// Each test starts with the views world's home timeline already loaded; sim() is the simulated
// service and log holds the lines shown to the user.
class TweetActionsTest : public TimelineTest {
protected:
    void SetUp() override {
        TimelineTest::SetUp();
        // The world and the load are skipped if the base SetUp failed fatally; the ASSERT in SetUp
        // stops the test when the home page cannot be loaded.
        if (!HasFatalFailure()) {
            useWorldFile(VIEWS_WORLD);
            ASSERT_TRUE(load(kTimelineHome));
        }
    }

    // The buttons a view shows, by id.
    static std::set<int> shownButtons(const TweetParts& p) {
        // A button counts as shown when it is not hidden, even if it is disabled, so the own
        // tweet's greyed Follow is still in its set; a std::set makes the comparison ignore order.
        std::set<int> shown;
        for (const int id : kAllButtons) {
            if (!p.buttons->buttonHidden(id)) {
                shown.insert(id);
            }
        }
        return shown;
    }

    // Every view that shows the text.
    std::vector<TweetParts> viewsShowing(const std::string& text) const {
        // Matches by substring, so "Original by Bob" finds all three views whose full text is
        // "Original by Bob, retweeted by Ann"; the result keeps the order of tweetViews(), which
        // is page order.
        std::vector<TweetParts> found;
        for (tk::Group* view : tweetViews()) {
            const TweetParts p = parts(*view);
            if (shownText(*p.text).find(text) != std::string::npos) {
                found.push_back(p);
            }
        }
        return found;
    }

    // The only request since the log was cleared.
    ReceivedRequest onlyRequest() {
        // Only an EXPECT, so the test goes on after a wrong count; with more than one request the
        // first is returned.
        const std::vector<ReceivedRequest> requests = apiRequests();
        EXPECT_EQ(requests.size(), 1u);
        // An empty log yields a default ReceivedRequest, so the caller's path check fails instead
        // of reading the front of an empty vector.
        return requests.empty() ? ReceivedRequest{} : requests.front();
    }

    // Answers the delete question, once it shows, with the button of that number.
    static void answerDeleteQuestion(std::size_t button, int passesLeft = 50) {
        // Must be scheduled before the click that opens the question. When no requester is current
        // yet, the callback schedules itself again with one pass fewer, up to 50 times, and then
        // fails.
        tk::Toolkit::scheduleInput([button, passesLeft] {
            tk::Requester* asked = tk::Requester::current();
            if (asked == nullptr) {
                // An ASSERT inside the lambda only leaves the lambda; it is also what ends the
                // chain of rescheduling once passesLeft reaches 0.
                ASSERT_GT(passesLeft, 0) << "no question came";
                answerDeleteQuestion(button, passesLeft - 1);
                return;
            }
            // Button 0 is Delete and button 1 is Cancel, which is how callers choose the answer.
            EXPECT_EQ(asked->body().shownText(), "Delete this tweet?");
            EXPECT_EQ(asked->button(0).label(), "Delete");
            EXPECT_EQ(asked->button(1).label(), "Cancel");
            EXPECT_TRUE(asked->button(button).click());
        });
    }
};

TEST_F(TweetActionsTest, ButtonsShowTheTweetsStateWithItsCountsAndTheReplyLine) {
    const struct {
        const char* text;
        const char* nameLine;  // "" for any
        std::set<int> buttons;
        const char* retweets;
        const char* likes;
        const char* replyLine;  // nullptr: not a reply
    } cases[] = {
        {"Picnic in the park",
         "",
         {kReplyButton, kRetweetButton, kLikeButton, kUnfollowButton, kInfoButton},
         "2",
         "5",
         nullptr},
        // Ann's own retweet: Undo retweet, and her own name under Follow.
        {"Original by Bob",
         "Ann retweeted Bob",
         {kReplyButton, kUndoRetweetButton, kLikeButton, kFollowButton, kInfoButton},
         "2",
         "",
         nullptr},
        {"Original by Bob",
         "Bob",
         {kReplyButton, kUndoRetweetButton, kLikeButton, kUnfollowButton, kInfoButton},
         "2",
         "",
         nullptr},
        {"My own words",
         "",
         {kReplyButton, kRetweetButton, kLikeButton, kFollowButton, kInfoButton, kDeleteButton},
         "",
         "",
         nullptr},
        {"Bring the blanket",
         "",
         {kReplyButton, kRetweetButton, kUnlikeButton, kUnfollowButton, kInfoButton},
         "",
         "1",
         "in reply to @ann"},
        {"A picnic sounds good",
         "",
         {kReplyButton, kRetweetButton, kLikeButton, kUnfollowButton, kInfoButton},
         "",
         "",
         "in reply to @thirty"},
    };
    // Every case looks its view up on the same loaded page; none of them presses anything, so the
    // order of the cases does not matter.
    for (const auto& c : cases) {
        // The trace carries the name line too, since "Original by Bob" is a case twice, once per
        // view.
        SCOPED_TRACE(std::string(c.text) + " / " + c.nameLine);
        const TweetParts p = homeView(c.text, c.nameLine);
        ASSERT_NE(p.buttons, nullptr);
        EXPECT_EQ(shownButtons(p), c.buttons);
        // Retweet and Undo retweet share one count, and so do Like and Unlike; the count is read
        // from whichever of the pair shows. For example "Bring the blanket" is liked, so its "1"
        // is read from Unlike.
        const int retweet = c.buttons.count(kRetweetButton) ? kRetweetButton : kUndoRetweetButton;
        const int like = c.buttons.count(kLikeButton) ? kLikeButton : kUnlikeButton;
        EXPECT_EQ(p.buttons->buttonLabel(retweet), c.retweets);
        EXPECT_EQ(p.buttons->buttonLabel(like), c.likes);
        // nullptr means the view has no reply line at all, which is not the same as an empty one.
        if (c.replyLine == nullptr) {
            EXPECT_EQ(p.replyLine, nullptr);
        } else {
            ASSERT_NE(p.replyLine, nullptr);
            EXPECT_EQ(p.replyLine->shownLabel(), c.replyLine);
        }
        // The account's own name cannot be followed.
        EXPECT_EQ(p.buttons->buttonDisabled(kFollowButton),
                  std::string(c.nameLine) == "Ann retweeted Bob" ||
                      std::string(c.text) == "My own words");
    }
    // The window is rendered under a name twice: once as loaded, and once after the reply-line
    // view has been scrolled into sight.
    renderWindow("tweet_views_with_actions");
    area->scrollTo(*homeView("Bring the blanket").frame);
    renderWindow("tweet_view_with_reply_line");
}

// Each pair of buttons: the first press, on one view, changes every view of the tweet; the
// second, on another view, takes it back.
TEST_F(TweetActionsTest, EachActionChangesEveryViewOfTheTweetAndASecondPressUndoesIt) {
    const struct {
        const char* what;
        int press;
        int undo;
        const char* path;
        const char* undoPath;
        const char* labelAfter;  // the count beside the button that shows after the press
        const char* labelBack;
        const char* message;
        const char* undoMessage;
    } cases[] = {
        {"like", kLikeButton, kUnlikeButton, "/1.1/favorites/create.json",
         "/1.1/favorites/destroy.json", "1", "", "Main: Like ok ()", "Main: Unlike ok ()"},
        {"undo retweet", kUndoRetweetButton, kRetweetButton,
         "/1.1/statuses/unretweet/1100000000000000001.json",
         // Retweet names the tweet by the view's own entry: rtwenty's retweet of it.
         "/1.1/statuses/retweet/1100000000000000009.json", "1", "2", "Main: Undo retweet ok ()",
         "Main: Retweet ok ()"},
    };
    // Both cases use the three views of "Original by Bob", and each case ends in the state it
    // started from, so the second case meets the page as it was loaded.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TweetParts> views = viewsShowing("Original by Bob");
        ASSERT_EQ(views.size(), 3u);
        // Clearing the log here lets onlyRequest see just this click's request.
        sim().clearLog();
        // The views in page order: rtwenty's retweet, ann's, then bob's original.
        ASSERT_TRUE(clickButton(*views[2].buttons, c.press));
        EXPECT_EQ(onlyRequest().path, c.path);
        EXPECT_EQ(log.lastUserLine(), c.message);
        EXPECT_EQ(lampState(), tk::Lamp::State::Ok);
        // Every view hides the pressed button and shows its partner with the new count; for undo
        // retweet the count falls from 2 to 1 on all three views.
        for (const TweetParts& view : views) {
            EXPECT_TRUE(view.buttons->buttonHidden(c.press));
            EXPECT_FALSE(view.buttons->buttonHidden(c.undo));
            EXPECT_EQ(view.buttons->buttonLabel(c.undo), c.labelAfter);
        }

        sim().clearLog();
        // The undo is pressed on a different view from the press, the first one in page order.
        ASSERT_TRUE(clickButton(*views[0].buttons, c.undo));
        EXPECT_EQ(onlyRequest().path, c.undoPath);
        EXPECT_EQ(log.lastUserLine(), c.undoMessage);
        for (const TweetParts& view : views) {
            EXPECT_FALSE(view.buttons->buttonHidden(c.press));
            EXPECT_TRUE(view.buttons->buttonHidden(c.undo));
            // For like the count is back at zero and shows as an empty label; for retweet it is
            // back at "2".
            EXPECT_EQ(view.buttons->buttonLabel(c.press), c.labelBack);
        }
        EXPECT_EQ(tweetViews().size(), 19u) << "nothing is loaded again";
    }
}

TEST_F(TweetActionsTest, FollowAndUnfollowChangeEveryViewOfTheAuthor) {
    // Three tweets by the same author, so the unfollow on one view and the follow on another can
    // be checked on all three.
    const std::vector<TweetParts> bobs = {homeView("Three"), homeView("Two photos"),
                                          homeView("Links:")};
    const TweetParts retweetedByAnn = homeView("Original by Bob", "Ann retweeted Bob");
    sim().clearLog();
    ASSERT_TRUE(clickButton(*bobs[1].buttons, kUnfollowButton));
    // The request names the author by screen_name.
    EXPECT_EQ(onlyRequest().value("screen_name"), "bob");
    EXPECT_EQ(log.lastUserLine(), "Main: Unfollow ok ()");
    for (const TweetParts& view : bobs) {
        EXPECT_FALSE(view.buttons->buttonHidden(kFollowButton));
        EXPECT_TRUE(view.buttons->buttonHidden(kUnfollowButton));
    }
    // Ann's retweet of bob's tweet shows ann's buttons.
    EXPECT_TRUE(retweetedByAnn.buttons->buttonDisabled(kFollowButton));
    // Following again returns the page to the state it was loaded in.
    ASSERT_TRUE(clickButton(*bobs[2].buttons, kFollowButton));
    EXPECT_EQ(log.lastUserLine(), "Main: Follow ok ()");
    for (const TweetParts& view : bobs) {
        EXPECT_TRUE(view.buttons->buttonHidden(kFollowButton));
        EXPECT_FALSE(view.buttons->buttonHidden(kUnfollowButton));
    }
}

// The page was read before the tweet changed elsewhere: the service says the wish holds
// already, and that counts as done.
TEST_F(TweetActionsTest, AnAnswerThatTheWishHoldsAlreadyCountsAsDone) {
    // A second client signed in as the same account changes the service after the page was read,
    // so the views still show the old state.
    ApiClient elsewhere;
    signAs(elsewhere, sim(), "ann");
    // Each before returns whether the second client's change succeeded.
    const struct {
        const char* what;
        std::function<bool()> before;
        const char* text;
        int press;
        int after;
        const char* count;
        const char* message;
    } cases[] = {
        {"liked already", [&] { return elsewhere.postLike(kOriginal); }, "Original by Bob",
         kLikeButton, kUnlikeButton, "1", "Main: Like ok ()"},
        {"unliked already", [&] { return elsewhere.postUnlike(kBlanket); }, "Bring the blanket",
         kUnlikeButton, kLikeButton, "", "Main: Unlike ok ()"},
        {"retweet taken back already", [&] { return elsewhere.postUnretweet(kOriginal); },
         "Original by Bob", kUndoRetweetButton, kRetweetButton, "1", "Main: Undo retweet ok ()"},
        {"retweeted again already", [&] { return elsewhere.postRetweet(kOriginal); },
         "Original by Bob", kRetweetButton, kUndoRetweetButton, "2", "Main: Retweet ok ()"},
    };
    // The cases share one service state and run in order: the fourth retweets again only after the
    // third has left the view showing Retweet with a count of "1".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.before());
        const TweetParts p = homeView(c.text);
        // The view must still offer the press, because it knows nothing of the other client's
        // change.
        ASSERT_FALSE(p.buttons->buttonHidden(c.press));
        ASSERT_TRUE(clickButton(*p.buttons, c.press));
        EXPECT_EQ(log.lastUserLine(), c.message);
        EXPECT_EQ(lampState(), tk::Lamp::State::Ok);
        EXPECT_TRUE(p.buttons->buttonHidden(c.press));
        EXPECT_FALSE(p.buttons->buttonHidden(c.after));
        // The count is the one the view shows after the action; for "liked already" the tweet had
        // no likes, so it shows "1".
        EXPECT_EQ(p.buttons->buttonLabel(c.after), c.count);
    }
}

TEST_F(TweetActionsTest, ARefusalShowsTheServicesOwnWordsAndChangesNoView) {
    const struct {
        const char* what;
        const char* text;
        int press;
        const char* path;
        int status;
        int code;
        const char* message;
        const char* shown;
    } cases[] = {
        {"retweet", "Picnic in the park", kRetweetButton, "/1.1/statuses/retweet/*", 403, 328,
         "Retweet is not permissible for this status.",
         "Main: Retweet failed: Retweet is not permissible for this status. ()"},
        {"like", "Picnic in the park", kLikeButton, "/1.1/favorites/create.json", 404, 144,
         "No status found with that ID.", "Main: Like failed: No status found with that ID. ()"},
        {"unfollow", "Thirty bytes", kUnfollowButton, "/1.1/friendships/destroy.json", 403, 161,
         "You are unable to follow more people at this time.",
         "Main: Unfollow failed: You are unable to follow more people at this time. ()"},
        // No answer at all: no words of the service.
        {"connection closed", "Picnic in the park", kRetweetButton, "/1.1/statuses/retweet/*", 0, 0,
         "", "Main: Retweet failed ()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A status of 0 selects a closed connection with no answer, so no service words can
        // appear; a path ending in * matches any retweet id.
        SimFault fault;
        fault.kind = c.status == 0 ? "close" : "status";
        fault.status = c.status;
        fault.code = c.code;
        fault.message = c.message;
        fault.path = c.path;
        // The fault is injected before the view is looked up and the button clicked, so the
        // click's request meets it.
        ASSERT_TRUE(sim().injectFault(fault));
        const TweetParts p = homeView(c.text);
        ASSERT_TRUE(clickButton(*p.buttons, c.press));
        // The service's message is placed after "failed:"; a closed connection leaves only
        // "failed".
        EXPECT_EQ(log.lastUserLine(), c.shown);
        EXPECT_EQ(lampState(), tk::Lamp::State::Error);
        EXPECT_FALSE(p.buttons->buttonHidden(c.press)) << "the view stays as it was";
        // Faults are cleared under ASSERT so that none is left over for the next case.
        ASSERT_TRUE(sim().clearFaults());
    }
}

TEST_F(TweetActionsTest, DeleteAsksFirstThenOnlyItsViewLeavesThePage) {
    // The view pointers in page order, compared whole after each press.
    const std::vector<tk::Group*> before = tweetViews();
    const TweetParts own = homeView("My own words");
    ASSERT_FALSE(own.buttons->buttonHidden(kDeleteButton));
    // Delete shows only on the account's own tweet.
    EXPECT_TRUE(homeView("Two photos").buttons->buttonHidden(kDeleteButton));

    sim().clearLog();
    // Cancel is chosen before the click, because the click asks its question at once.
    answerDeleteQuestion(1);
    ASSERT_TRUE(clickButton(*own.buttons, kDeleteButton));
    EXPECT_TRUE(apiRequests().empty()) << "Cancel sends nothing";
    // The same groups in the same order: nothing was removed or rebuilt.
    EXPECT_EQ(tweetViews(), before);

    // This time the answer is Delete, button 0.
    answerDeleteQuestion(0);
    ASSERT_TRUE(clickButton(*own.buttons, kDeleteButton));
    EXPECT_EQ(onlyRequest().path, std::string("/1.1/statuses/destroy/") + kOwnWords + ".json");
    EXPECT_EQ(log.lastUserLine(), "Main: Delete ok ()");
    std::vector<tk::Group*> expected = before;
    // The deleted frame is taken out of a copy of the old list; the views that remain must be the
    // same objects in the same order.
    std::erase(expected, own.frame);
    EXPECT_EQ(tweetViews(), expected) << "the rest stays in place";
    // The view state's list of shown tweets shrinks along with the page.
    EXPECT_EQ(viewState().shownTweets.size(), expected.size());
    // The world records destroyed ids, and it must hold exactly this one.
    const rapidjson::Document state = sim().worldState();
    ASSERT_EQ(state["destroyed"].Size(), 1u);
    EXPECT_STREQ(state["destroyed"][0].GetString(), kOwnWords);
}

TEST_F(TweetActionsTest, TheSelectionMovesThroughTheViewsAndTheFirstLinkOpens) {
    const std::vector<tk::Group*> views = tweetViews();
    EXPECT_EQ(selectedTweet(), nullptr) << "nothing is selected after a load";
    // With nothing selected there is no previous tweet, and the next tweet is the first view.
    EXPECT_FALSE(selectPreviousTweet());
    ASSERT_TRUE(selectNextTweet());
    EXPECT_EQ(selectedTweet()->frame, views[0]);
    EXPECT_TRUE(views[0]->highlighted());
    ASSERT_TRUE(selectNextTweet());
    EXPECT_FALSE(views[0]->highlighted());
    EXPECT_TRUE(views[1]->highlighted());
    ASSERT_TRUE(selectPreviousTweet());
    EXPECT_EQ(selectedTweet()->frame, views[0]);
    // To the last, which is scrolled into sight.
    while (selectNextTweet()) {
    }
    EXPECT_EQ(selectedTweet()->frame, views.back());
    // A scroll position above 0 shows the last view was scrolled into sight.
    EXPECT_GT(area->scrollPosition(), 0);
    // Moving the selection clears the old highlight, so exactly one view is highlighted.
    EXPECT_EQ(std::count_if(views.begin(), views.end(),
                            [](tk::Group* view) { return view->highlighted(); }),
              1);

    // The links' tweet: its first link in the browser.
    tk::Group* links = viewShowing("Links:");
    ASSERT_NE(links, nullptr);
    // Selection goes by the view state's index, found here through the view's frame.
    for (const ShownTweet& shown : viewState().shownTweets) {
        if (shown.frame == links) {
            ASSERT_TRUE(selectTweet(shown.index));
        }
    }
    ASSERT_TRUE(openLinkOfSelectedTweet());
    const std::vector<std::string> opened = takeRecord(browserRecord, 10);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
    // An index beyond the shown tweets is refused.
    EXPECT_FALSE(selectTweet(9999));

    // A load selects nothing again.
    ASSERT_TRUE(load(kTimelineHome));
    EXPECT_EQ(selectedTweet(), nullptr);
}

TEST_F(TweetActionsTest, AConversationReloadsAndHasNoOtherPages) {
    const TweetParts blanket = homeView("Bring the blanket");
    ASSERT_NE(blanket.replyLine, nullptr);
    // Clicking the reply line replaces the home page with the conversation timeline.
    ASSERT_TRUE(click(*blanket.replyLine));
    ASSERT_EQ(timelineKind(), kTimelineConversation);
    const std::vector<std::string> thread = {"Picnic in the park", "A picnic sounds good",
                                             "Count me in", "Bring the blanket"};
    // Collects, in page order, the thread texts that each view shows; a view whose text matched
    // two parts would add both.
    auto shownThread = [&] {
        std::vector<std::string> texts;
        for (tk::Group* view : tweetViews()) {
            const std::string text = shownText(*parts(*view).text);
            for (const std::string& part : thread) {
                if (text.find(part) != std::string::npos) {
                    texts.push_back(part);
                }
            }
        }
        return texts;
    };
    EXPECT_EQ(shownThread(), thread);
    EXPECT_EQ(leadingLine(), nullptr) << "nothing is missing before the picnic";

    sim().clearLog();
    // Next and previous are both refused at once with the same message, and neither sends a
    // request.
    for (const int direction : {kNextPage, kPreviousPage}) {
        EXPECT_FALSE(loadTimeLine(direction));
        EXPECT_EQ(log.lastUserLine(), "loadTimeLine: A conversation has no other pages ()");
    }
    EXPECT_TRUE(apiRequests().empty());
    EXPECT_EQ(shownThread(), thread) << "the conversation stays";

    // Reloading the same page is the one move a conversation accepts; it fetches again and shows
    // the same thread.
    ASSERT_TRUE(loadTimeLine(kSamePage));
    processInput();
    EXPECT_EQ(shownThread(), thread);
    EXPECT_FALSE(apiRequests().empty()) << "fetched again";
    renderWindow("conversation");
}

}  // namespace
