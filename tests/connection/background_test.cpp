// Requests off the calling thread: page loads on the connection's thread, writes on their own,
// pictures six at a time, and what each hands back to the input level, which this test's own
// thread plays through a poster of its own.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "connection/action_functions.h"
#include "connection/background_requests.h"
#include "connection/input_level.h"
#include "connection/picture_requests.h"
#include "files/image_file.h"
#include "files/image_record.h"
#include "tests/connection/connection_fixture.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Signed in as ann, this fixture makes the test's own thread the input level. SetUp marks it as
// the input thread and installs a poster that queues each handed-back call in m_handedBack, under
// m_mutex, and wakes the waiter. Nothing handed back runs until the test calls runUntil or
// runHandedBack, so the test decides when the input level sees each result.
class BackgroundTest : public SignedInTest {
protected:
    void SetUp() override {
        SignedInTest::SetUp();
        markInputThread();
        // The poster can be called from the request threads, so the queue is touched only under
        // the lock. notify_one is enough because only this thread waits.
        setInputLevelPoster([this](std::function<void()> call) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_handedBack.push_back(std::move(call));
            m_arrived.notify_one();
        });
    }

    // Background requests are stopped before the poster is removed, so no late result goes to a
    // cleared poster. Leftover calls are dropped without running, because their lambdas capture
    // the finished test's locals by reference.
    void TearDown() override {
        stopBackgroundRequests();
        setInputLevelPoster(nullptr);
        m_handedBack.clear();
        SignedInTest::TearDown();
    }

    // Runs what the requests hand back until `done` holds; false when it did not within the
    // limit (a guard against a hang, not a measure of speed).
    bool runUntil(const std::function<bool()>& done, std::chrono::seconds limit = 60s) {
        // The deadline is fixed once, so the limit covers the whole run and not each separate
        // wait.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            std::function<void()> call;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                // With a predicate, wait_until returns false only when the deadline passes and the
                // queue is still empty. Spurious wakeups just wait again.
                if (!m_arrived.wait_until(lock, deadline,
                                          [this] { return !m_handedBack.empty(); })) {
                    return false;
                }
                // The call is taken out under the lock but run after the lock is released. A call
                // that leads to another post, which locks the same mutex, therefore cannot
                // deadlock.
                call = std::move(m_handedBack.front());
                m_handedBack.pop_front();
            }
            call();
        }
        return true;
    }

    // Runs whatever has been handed back by now.
    void runHandedBack() {
        // done() is checked before any wait, so an empty queue returns at once. Calls posted while
        // draining are run too, but results posted after the queue empties are not.
        runUntil([this] {
            const std::lock_guard<std::mutex> lock(m_mutex);
            return m_handedBack.empty();
        });
    }

    // Waits until the service has received a request to the path.
    bool serviceReceived(const std::string& path) {
        // Polls the service's log every 20 ms for up to 30 s. This makes sure a request has
        // reached the service before the test calls it off or starts another.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            for (const ReceivedRequest& request : apiRequests()) {
                if (request.path == path) {
                    return true;
                }
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    // Holds the service's home timeline requests for 30 s, so a home load stays in flight while
    // the test acts. 30 s is below runUntil's default limit of 60 s.
    void stallHome() {
        SimFault stall;
        stall.kind = "stall_before";
        stall.path = "/1.1/statuses/home_timeline.json";
        stall.seconds = 30;
        // In a void helper, ASSERT returns only from stallHome. The calling test goes on after a
        // failure here.
        ASSERT_TRUE(sim().injectFault(stall));
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<std::function<void()>> m_handedBack;
};

TEST_F(BackgroundTest, ALoadRunsOffTheCallingThreadAndEndsAtItsLevel) {
    bool stored = false;
    bool ended = false;
    startPageLoad([] { return twitter().getHomeTimeLine(3, 2); },
                  [&](bool result) {
                      EXPECT_TRUE(onInputThread());
                      stored = result;
                      ended = true;
                  });
    // Nothing has been run from the queue yet, so ended could only be true if the load had
    // finished inside startPageLoad.
    EXPECT_FALSE(ended) << "the call returns before the page has come";
    EXPECT_TRUE(pageLoadInFlight());
    ASSERT_TRUE(runUntil([&] { return ended; }));
    EXPECT_TRUE(stored);
    EXPECT_FALSE(pageLoadInFlight());
    EXPECT_EQ(twitter().pageDocument().getTweetCount(), 3u);
    EXPECT_TRUE(log.showed("Receiving home timeline...")) << "the status line heard the load";
}

TEST_F(BackgroundTest, ALoadCalledOffChangesNothingAndReportsNothing) {
    // A first page, loaded on this thread, gives a known page, position and paging list to compare
    // against after the call-off.
    ASSERT_TRUE(twitter().getHomeTimeLine(3, 2));
    const std::string shownLast = lastId();
    const auto position = twitter().pagingPosition();
    const std::size_t ids = twitter().pagingIds().size();
    // Drains what the first load handed back, so linesBefore counts every status line up to this
    // point.
    runHandedBack();
    const std::size_t linesBefore = log.userLines().size();

    stallHome();
    bool ended = false;
    startPageLoad([] { return twitter().getHomeTimeLine(3, 1); }, [&](bool) { ended = true; });
    // Waiting for the service to receive the request ensures the call-off hits a transfer that is
    // already underway.
    ASSERT_TRUE(serviceReceived("/1.1/statuses/home_timeline.json"));
    EXPECT_TRUE(cancelPageLoad());
    // Returns once the stalled transfer has noticed; without the call-off it would wait for
    // the whole stall.
    waitForConnectionThread();
    runHandedBack();

    // Even after draining the queue, the callback never ran: a called-off load hands back no
    // result.
    EXPECT_FALSE(ended);
    EXPECT_FALSE(pageLoadInFlight());
    EXPECT_EQ(lastId(), shownLast);
    EXPECT_EQ(twitter().pagingPosition(), position);
    EXPECT_EQ(twitter().pagingIds().size(), ids);
    // Only what the status line heard before the call-off ("Receiving home timeline...").
    for (std::size_t i = linesBefore; i < log.userLines().size(); ++i) {
        EXPECT_EQ(log.userLines()[i].find("Could not connect"), std::string::npos)
            << log.userLines()[i];
    }
}

TEST_F(BackgroundTest, ANewLoadCallsOffTheOneInFlight) {
    stallHome();
    int homeEnded = 0;
    int mentionsEnded = 0;
    startPageLoad([] { return twitter().getHomeTimeLine(3, 2); }, [&](bool) { ++homeEnded; });
    ASSERT_TRUE(serviceReceived("/1.1/statuses/home_timeline.json"));
    startPageLoad([] { return twitter().getMentionsTimeLine(3, 2); },
                  [&](bool stored) {
                      EXPECT_TRUE(stored);
                      ++mentionsEnded;
                  });
    // Only home is stalled, so mentions ends well within the limit. Home's callback must stay
    // unrun even after the drain that follows.
    ASSERT_TRUE(runUntil([&] { return mentionsEnded > 0; }));
    runHandedBack();
    EXPECT_EQ(homeEnded, 0);
    EXPECT_EQ(mentionsEnded, 1);
}

// Writes have their own thread: with home stalled for 30 s, a status update still goes out and
// reports 200.
TEST_F(BackgroundTest, AWriteGoesOutAndEndsWhileALoadStalls) {
    stallHome();
    bool loadEnded = false;
    startPageLoad([] { return twitter().getHomeTimeLine(3, 2); }, [&](bool) { loadEnded = true; });
    ASSERT_TRUE(serviceReceived("/1.1/statuses/home_timeline.json"));

    WriteOutcome outcome;
    bool written = false;
    startUpdateStatus("Written while a page stalls", [&](const WriteOutcome& result) {
        outcome = result;
        written = true;
    });
    ASSERT_TRUE(runUntil([&] { return written; }));
    EXPECT_TRUE(outcome.done);
    EXPECT_EQ(outcome.status, 200u);
    EXPECT_FALSE(loadEnded) << "the load still waits for its page";
    EXPECT_EQ(writesInFlight(), 0);
    // Calls off the still-stalled home load before the test ends.
    cancelPageLoad();
}

TEST_F(BackgroundTest, ARefusedWriteCarriesTheServicesOwnWords) {
    WriteOutcome outcome;
    bool written = false;
    // Nobody can follow themselves: the service says so in its own words.
    startFollow("ann", [&](const WriteOutcome& result, const WriteAnswer&) {
        outcome = result;
        written = true;
    });
    ASSERT_TRUE(runUntil([&] { return written; }));
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.status, 403u);
    EXPECT_EQ(outcome.serviceMessage, "You can't follow yourself.");
    EXPECT_EQ(outcome.serviceCode, 158);
}

TEST_F(BackgroundTest, PicturesArriveTogetherAndThoseCalledOffNeverDo) {
    // The authors' pictures of a page, each in every size the service has.
    ASSERT_TRUE(twitter().getHomeTimeLine(20, 2));
    // A set keeps one address for an author who wrote several tweets, so each picture is asked for
    // only once.
    std::set<std::string> addresses;
    for (std::uint32_t i = 0; i < twitter().pageDocument().getTweetCount(); ++i) {
        const std::string normal = text(twitter().pageDocument().getUserImageURL(i));
        const std::size_t marker = normal.find("_normal");
        ASSERT_NE(marker, std::string::npos) << normal;
        for (const char* size : {"_normal", "_bigger", "_mini", "_400x400"}) {
            // replace(marker, 7, size) swaps the 7 characters of "_normal" for a size suffix. For
            // example, "…/p_normal.jpg" becomes "…/p_bigger.jpg", giving four addresses per
            // author.
            addresses.insert(std::string(normal).replace(marker, 7, size));
        }
    }
    ASSERT_GT(addresses.size(), 8u);
    // Each answer takes at least 100 ms, so earlier fetches are still pending while later ones are
    // asked for.
    ASSERT_TRUE(sim().setLatencyMs(100));
    const std::string cacheDir = workDir + "/cache/";
    fs::create_directory(cacheDir);
    std::size_t arrived = 0;
    for (const std::string& address : addresses) {
        const ImageRecord record(address, false, cacheDir);
        // The record is captured by value, so each failure message names its own address.
        requestPicture(record, [&, record](bool stored) {
            EXPECT_TRUE(stored) << record.imageUrl();
            EXPECT_TRUE(imageIsCached(record));
            ++arrived;
        });
    }
    ASSERT_TRUE(runUntil([&] { return arrived == addresses.size(); }));
    // The service's count of downloads equals the number of distinct addresses, so no picture was
    // fetched twice.
    EXPECT_EQ(pictureRequests().size(), addresses.size()) << "each picture fetched once";

    int late = 0;
    // The cache is emptied so that the next request cannot be answered from disk.
    fs::remove_all(cacheDir);
    fs::create_directory(cacheDir);
    requestPicture(ImageRecord(*addresses.begin(), false, cacheDir), [&](bool) { ++late; });
    cancelPictureRequests();
    stopPictureRequests();
    runHandedBack();
    // The request is called off and stopped right after it is made. After draining, late is still
    // 0, so a called-off picture's callback never runs.
    EXPECT_EQ(late, 0);
}

TEST_F(BackgroundTest, APictureAskedForByManyViewsIsFetchedOnceAndReportedToEach) {
    // The same author on every tweet of a page: asked for together, answered together.
    ASSERT_TRUE(twitter().getHomeTimeLine(20, 2));
    const std::string address = text(twitter().pageDocument().getUserImageURL(0));
    ASSERT_TRUE(sim().setLatencyMs(100));
    const std::string cacheDir = workDir + "/cache/";
    fs::create_directory(cacheDir);
    constexpr int kViews = 8;
    int arrived = 0;
    for (int view = 0; view < kViews; ++view) {
        requestPicture(ImageRecord(address, false, cacheDir), [&](bool stored) {
            EXPECT_TRUE(stored);
            ++arrived;
        });
    }
    ASSERT_TRUE(runUntil([&] { return arrived == kViews; }));
    // All eight callbacks ran, yet the service received only one download.
    EXPECT_EQ(pictureRequests().size(), 1u);
}

}  // namespace
