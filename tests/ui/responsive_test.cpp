// The views while requests run off the input thread: the window takes input during a load, a
// load can be left, pictures fill in after the text, and answers for views that have gone are
// dropped.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "connection/background_requests.h"
#include "connection/input_level.h"
#include "tests/ui/timeline_fixture.h"
#include "toolkit/timers.h"
#include "ui/handlers.h"
#include "ui/timeline_selection.h"
#include "ui/timeline_view.h"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

class ResponsiveTest : public TimelineTest {
protected:
    void SetUp() override {
        TimelineTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        markInputThread();
        setInputLevelPoster([this](std::function<void()> call) { app->postFromAnyThread(call); });
    }

    void TearDown() override {
        stopBackgroundRequests();
        setInputLevelPoster(nullptr);
        TimelineTest::TearDown();
    }

    // Runs the input loop as the program does until `done` holds; false when it did not within
    // the limit (a guard against a hang, not a measure of speed).
    bool runUntil(const std::function<bool()>& done, std::chrono::seconds limit = 60s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            // The wait ends by the next tick at the latest, so that the deadline is seen.
            const tk::TimerId tick = tk::startTimer(100ms, [] {});
            app->waitForInput();
            app->processInput();
            tk::stopTimer(tick);
        }
        return true;
    }

    bool loadInBackground(int kind, int direction = kFirstPage) {
        setTimelineKind(kind);
        loadTimeLine(direction);
        return runUntil([] { return !timelineLoadInFlight(); });
    }

    void stall(const std::string& path) {
        SimFault fault;
        fault.kind = "stall_before";
        fault.path = path;
        fault.seconds = 30;
        ASSERT_TRUE(sim().injectFault(fault));
    }

    // Waits until the service has received a request to the path, running the input loop
    // meanwhile (without waiting for input: nothing may come until the request is answered).
    bool serviceReceived(const std::string& path) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            for (const ReceivedRequest& request : apiRequests()) {
                if (request.path == path) {
                    return true;
                }
            }
            app->processInput();
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    static bool everyPictureShown(const std::vector<tk::Group*>& views) {
        for (tk::Group* view : views) {
            const TweetParts p = parts(*view);
            if (!p.authorPicture->showsImage()) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(ResponsiveTest, TheWindowRunsWhileThePageIsOnItsWay) {
    ASSERT_TRUE(sim().setLatencyMs(300));
    setTimelineKind(kTimelineHome);
    loadTimeLine(kFirstPage);
    EXPECT_TRUE(timelineLoadInFlight());
    EXPECT_TRUE(tweetViews().empty()) << "the load returns before its page has come";
    EXPECT_EQ(lampState(), tk::Lamp::State::Receiving);
    int passes = 0;
    ASSERT_TRUE(runUntil([&] {
        ++passes;
        return !timelineLoadInFlight();
    }));
    EXPECT_GT(passes, 1) << "the input loop ran while the request waited";
    EXPECT_FALSE(tweetViews().empty());
    EXPECT_EQ(lampState(), tk::Lamp::State::Ok);
    EXPECT_TRUE(log.showed("Receiving home timeline..."));
}

TEST_F(ResponsiveTest, AStalledLoadIsLeftAndChangesNothing) {
    ASSERT_TRUE(loadInBackground(kTimelineHome));
    const std::vector<tk::Group*> shown = tweetViews();
    ASSERT_FALSE(shown.empty());

    stall("/1.1/statuses/home_timeline.json");
    sim().clearLog();
    loadTimeLine(kNextPage);
    ASSERT_TRUE(serviceReceived("/1.1/statuses/home_timeline.json"));
    ASSERT_TRUE(cancelTimelineLoad());
    processInput();
    EXPECT_FALSE(timelineLoadInFlight());
    EXPECT_EQ(log.lastShown(), "Cancelled");
    EXPECT_NE(lampState(), tk::Lamp::State::Error);
    EXPECT_EQ(tweetViews(), shown) << "the page shown stays";
    EXPECT_FALSE(cancelTimelineLoad()) << "nothing left to call off";

    // Next asks for the same page again: the position did not move.
    sim().clearFaults();
    sim().clearLog();
    ASSERT_TRUE(loadInBackground(kTimelineHome, kNextPage));
    const std::vector<ReceivedRequest> requests = apiRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].value("max_id").empty());
}

TEST_F(ResponsiveTest, AnotherButtonLeavesAStalledLoad) {
    stall("/1.1/statuses/home_timeline.json");
    setTimelineKind(kTimelineHome);
    loadTimeLine(kFirstPage);
    ASSERT_TRUE(serviceReceived("/1.1/statuses/home_timeline.json"));
    ASSERT_TRUE(loadInBackground(kTimelineMentions));
    EXPECT_FALSE(tweetViews().empty());
    EXPECT_EQ(timelineKind(), kTimelineMentions);
    EXPECT_EQ(lampState(), tk::Lamp::State::Ok);
}

TEST_F(ResponsiveTest, PicturesFillInAfterTheText) {
    // The pictures take a while, so that the text is seen without them on any machine.
    SimFault slowPictures;
    slowPictures.kind = "stall_before";
    slowPictures.path = "/profile_images/*";
    slowPictures.seconds = 1.5;
    slowPictures.count = 1000;
    ASSERT_TRUE(sim().injectFault(slowPictures));
    setTimelineKind(kTimelineHome);
    loadTimeLine(kFirstPage);
    ASSERT_TRUE(runUntil([&] { return !tweetViews().empty(); }));
    EXPECT_FALSE(parts(*tweetViews().front()).authorPicture->showsImage())
        << "the text comes before the pictures";
    sim().clearFaults();
    ASSERT_TRUE(
        runUntil([&] { return !timelineLoadInFlight() && everyPictureShown(tweetViews()); }));
    for (tk::Group* view : tweetViews()) {
        EXPECT_EQ(parts(*view).authorPicture->file().rfind(cacheDir, 0), 0u);
    }
}

// Decoding pictures would slow the text down: those that arrive while the page's views are
// being built, slice by slice, are placed once the text is in place.
TEST_F(ResponsiveTest, PicturesArePlacedOnceTheTextIsInPlace) {
    setTimelineKind(kTimelineHome);
    loadTimeLine(kFirstPage);
    ASSERT_TRUE(runUntil([&] {
        if (timelineLoadInFlight()) {
            for (tk::Group* view : tweetViews()) {
                EXPECT_FALSE(parts(*view).authorPicture->showsImage())
                    << "a picture was placed before the text";
            }
        }
        return !timelineLoadInFlight();
    }));
    ASSERT_TRUE(runUntil([&] { return everyPictureShown(tweetViews()); }));
}

TEST_F(ResponsiveTest, PicturesForAPageThatHasGoneAreDropped) {
    ASSERT_TRUE(sim().setLatencyMs(300));
    ASSERT_TRUE(loadInBackground(kTimelineHome));
    ASSERT_FALSE(tweetViews().empty());
    // The pictures are on their way when the page is cleared and its views destroyed.
    clearTweets();
    processInput();
    ASSERT_TRUE(sim().setLatencyMs(0));
    ASSERT_TRUE(loadInBackground(kTimelineMentions));
    // Let whatever was still on its way arrive; nothing may touch the views that went.
    runUntil([] { return false; }, 1s);
    EXPECT_FALSE(tweetViews().empty());
}

TEST_F(ResponsiveTest, AWriteDuringAStalledLoadIsSentAndAnswered) {
    ASSERT_TRUE(loadInBackground(kTimelineHome));
    const TweetParts p = parts(*tweetViews().front());
    stall("/1.1/statuses/home_timeline.json");
    loadTimeLine(kSamePage);
    ASSERT_TRUE(serviceReceived("/1.1/statuses/home_timeline.json"));
    sim().clearLog();
    ASSERT_TRUE(clickButton(*p.buttons, kRetweetButton));
    ASSERT_TRUE(runUntil([&] { return log.showed("Retweet ok") || log.showed("Retweet failed"); }));
    EXPECT_TRUE(timelineLoadInFlight()) << "the load still waits";
    int retweets = 0;
    for (const ReceivedRequest& request : apiRequests()) {
        retweets += request.path.rfind("/1.1/statuses/retweet/", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(retweets, 1) << "sent once";
    cancelTimelineLoad();
}

// The answers come later: a view shows them when its page is still there, and an answer for
// a page that has gone touches nothing of the page that replaced it.
TEST_F(ResponsiveTest, AnAnswerChangesTheViewsOfItsOwnPageOnly) {
    useWorldFile(VIEWS_WORLD);
    ASSERT_TRUE(loadInBackground(kTimelineHome));
    TweetParts picnic = parts(*viewShowing("Picnic in the park"));
    ASSERT_TRUE(sim().setLatencyMs(300));
    ASSERT_TRUE(clickButton(*picnic.buttons, kLikeButton));
    EXPECT_FALSE(picnic.buttons->buttonHidden(kLikeButton)) << "not before the answer";
    ASSERT_TRUE(runUntil([&] { return log.showed("Like ok"); }));
    EXPECT_TRUE(picnic.buttons->buttonHidden(kLikeButton));
    EXPECT_EQ(picnic.buttons->buttonLabel(kUnlikeButton), "6");

    // The service takes the like back at once but answers late; meanwhile the page is
    // loaded anew and shows the tweet as the service has it.
    ASSERT_TRUE(sim().setLatencyMs(0));
    SimFault late;
    late.kind = "stall_before";
    late.path = "/1.1/favorites/destroy.json";
    late.seconds = 5;
    ASSERT_TRUE(sim().injectFault(late));
    ASSERT_TRUE(clickButton(*picnic.buttons, kUnlikeButton));
    ASSERT_TRUE(runUntil([&] {
        const rapidjson::Document state = sim().worldState();
        return state.IsObject() && state["likes"].Size() == 1u;  // ann's like of the blanket
    }));
    ASSERT_TRUE(loadInBackground(kTimelineHome));
    EXPECT_FALSE(log.showed("Unlike ok")) << "the page came first";
    picnic = parts(*viewShowing("Picnic in the park"));
    ASSERT_TRUE(runUntil([&] { return log.showed("Unlike ok"); }));
    EXPECT_FALSE(picnic.buttons->buttonHidden(kLikeButton));
    EXPECT_EQ(picnic.buttons->buttonLabel(kLikeButton), "5");
}

// Delete answered later: the view leaves its page then, not before.
TEST_F(ResponsiveTest, ADeletedViewLeavesWhenTheAnswerComes) {
    useWorldFile(VIEWS_WORLD);
    ASSERT_TRUE(loadInBackground(kTimelineHome));
    tk::Group* own = viewShowing("My own words");
    ASSERT_NE(own, nullptr);
    const std::size_t before = tweetViews().size();
    ASSERT_TRUE(sim().setLatencyMs(300));
    answerNextRequester(0);
    ASSERT_TRUE(clickButton(*parts(*own).buttons, kDeleteButton));
    EXPECT_EQ(viewShowing("My own words"), own) << "not before the answer";
    ASSERT_TRUE(runUntil([&] { return log.showed("Delete ok"); }));
    processInput();
    EXPECT_EQ(viewShowing("My own words"), nullptr);
    EXPECT_EQ(tweetViews().size(), before - 1);
}

}  // namespace
