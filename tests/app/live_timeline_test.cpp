// The live timeline in the running program: what the refresh asks, what the toolbar and the
// title count, the page it leaves alone, the kept page at start, the rate limits it respects
// and the notifications it raises. Time passes on the timer clock and on the service's
// rate-limit windows, never on the machine's clock.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/account_dialogs.h"
#include "app/main_window.h"
#include "connection/connection_state.h"
#include "connection/twitter.h"
#include "data/json_data.h"
#include "data/kept_page.h"
#include "platform/temp_paths.h"
#include "platform/time_zone.h"
#include "tests/app/program_fixture.h"
#include "tests/support/session_bus.h"
#include "toolkit/button_bar.h"
#include "toolkit/editor.h"
#include "toolkit/group.h"
#include "toolkit/list.h"
#include "toolkit/scroll_area.h"
#include "toolkit/text.h"
#include "toolkit/timers.h"
#include "toolkit/window.h"
#include "ui/shell.h"
#include "ui/timeline_selection.h"
#include "ui/timeline_view.h"

namespace {

using namespace toolbar_button;

// Exact paths the simulated service logs for the refresh's two timelines. asked() compares
// LoggedRequest::path with them, so a path that differs even slightly matches nothing.
constexpr const char* kHomePath = "/1.1/statuses/home_timeline.json";
constexpr const char* kMentionsPath = "/1.1/statuses/mentions_timeline.json";

// Base for tests that queue script steps and then start the program with runAnn or run. A step
// that waits for a refresh ends with pass(), so the step after it sees that refresh's requests,
// counts and notices.
class LiveTimeline : public ProgramTest {
protected:
    // The timer clock stands still until a test moves it; the toolkit's close at the end of
    // a run switches the manual clock off, so a test that runs the program again switches it
    // on again.
    void SetUp() override {
        // The base fixture is set up first, so it exists before the timer clock is switched to
        // manual.
        ProgramTest::SetUp();
        tk::useManualTimerClock(true);
    }
    void TearDown() override {
        // Switched back in the reverse order of SetUp, so the base fixture tears down with the
        // normal clock again.
        tk::useManualTimerClock(false);
        ProgramTest::TearDown();
    }

    // ann signed in, refreshing every `refresh` seconds, `pageSize` tweets a page.
    int runAnn(int refresh, int pageSize, const std::string& extraIcon = "") {
        // Builds the icon as key=value lines. extraIcon goes after REFRESH unchanged, so it must
        // bring its own newline. For example, runAnn(120, 3, "NOTIFY=0\n") writes
        // "TWEETS_PER_PAGE=3\nREFRESH=120\nNOTIFY=0\n".
        return runSignedIn("TWEETS_PER_PAGE=" + std::to_string(pageSize) +
                           "\nREFRESH=" + std::to_string(refresh) + "\n" + extraIcon);
    }

    // Lets that many seconds pass: the refresh falls due at the next input pass.
    static void pass(int seconds) { tk::advanceTimerClock(std::chrono::seconds(seconds)); }

    // The refresh's requests since the log was last cleared (a page load never leaves the
    // entities out).
    std::vector<LoggedRequest> refreshRequests() {
        std::vector<LoggedRequest> found;
        for (const LoggedRequest& request : loggedRequests(sim())) {
            // Filtering on this parameter leaves page loads and picture fetches out of the result.
            // One test relies on that when it compares this count with the whole log.
            if (request.value("include_entities") == "false") {
                found.push_back(request);
            }
        }
        return found;
    }
    // The query parameter `name` of the refresh's request to `path`; "(not asked)" when it
    // asked nothing there, "(none)" without the parameter.
    std::string asked(const std::string& path, const std::string& name) {
        std::string found = "(not asked)";
        for (const LoggedRequest& request : refreshRequests()) {
            // A later match overwrites an earlier one, so if the log holds several refreshes, the
            // last request to `path` decides the answer.
            if (request.path == path) {
                found = request.has(name) ? request.value(name) : "(none)";
            }
        }
        return found;
    }

    static std::string label(int button) { return toolbar().buttonLabel(button); }
    static std::string firstShownId() {
        const char* id = currentPageDocument().getTweetIDString(0);
        // An empty page gives a null id, which becomes "". Tests use ASSERT_FALSE(empty()) to make
        // sure a page is really shown.
        return id != nullptr ? id : "";
    }
    std::string keptFile(const std::string& account) const {
        // keptPageName gives a separate name for each account, so ann's and bob's kept pages are
        // different files. systemPath turns the "t:" name into a real filesystem path that
        // std::filesystem can remove or copy.
        return platform::systemPath("t:" + keptPageName(account));
    }
};

// Home's since_id follows the newest tweet seen, not the page on screen. Trace: the first refresh
// asks for the first page's newest id. After Next it still asks for that id. Once bob's tweet is
// counted, the next refresh asks for bob's id, so the count stays at 1.
TEST_F(LiveTimeline, SinceTheNewestSeenAfterHomeAfterNextAndAfterNews) {
    std::string homeNewest;
    std::string bobs;
    script([&] {
        // Read before Next is clicked, so this is the newest tweet of Home's first page.
        homeNewest = firstShownId();
        ASSERT_FALSE(homeNewest.empty());
        // Clearing the log makes asked() in the next step see only the refresh that pass(120)
        // brings due.
        ASSERT_TRUE(sim().clearLog());
        pass(120);
    });
    script([&] {
        EXPECT_EQ(asked(kHomePath, "since_id"), homeNewest) << "the newest of the page shown";
        EXPECT_EQ(asked(kHomePath, "count"), "200");
        // "(none)" means the parameter was left out of the request, not sent empty.
        EXPECT_EQ(asked(kMentionsPath, "since_id"), "(none)") << "no mention seen yet";
        EXPECT_EQ(asked(kMentionsPath, "count"), "200") << "its newest tells where it stands";
        EXPECT_EQ(label(kHome), "_Home");
        EXPECT_EQ(label(kMentions), "_Mentions");
        toolbar().clickButton(kNext);
    });
    script([&] {
        ASSERT_NE(firstShownId(), homeNewest) << "the next page is shown";
        // postTweet returns the new tweet's id. That id is later expected as since_id and as the
        // first tweet shown after Home.
        bobs = sim().postTweet("bob", "Fresh bread at the corner");
        ASSERT_TRUE(sim().clearLog());
        pass(120);
    });
    script([&] {
        EXPECT_EQ(asked(kHomePath, "since_id"), homeNewest) << "the newest seen, not the page's";
        EXPECT_NE(asked(kMentionsPath, "since_id"), "(none)");
        EXPECT_EQ(label(kHome), "_Home (1)");
        EXPECT_EQ(label(kMentions), "_Mentions");
        // The title carries the new-tweet count in front of the account name: here Home 1 and
        // Mentions 0 give "(1)".
        EXPECT_EQ(window().title(), "(1) ann, Quillon V 4.4.2");
        ASSERT_TRUE(sim().clearLog());
        pass(120);
    });
    script([&] {
        EXPECT_EQ(asked(kHomePath, "since_id"), bobs) << "what was counted has been seen";
        // The refresh asked since bob's id and got nothing newer, so the label still says 1
        // instead of 2.
        EXPECT_EQ(label(kHome), "_Home (1)") << "nothing counted twice";
        toolbar().clickButton(kHome);
    });
    script([&] {
        EXPECT_EQ(firstShownId(), bobs);
        EXPECT_EQ(label(kHome), "_Home") << "showing Home clears its count";
        EXPECT_EQ(window().title(), "ann, Quillon V 4.4.2");
        // The steps above only run once runAnn below starts the program; quitting ends the run
        // with 0.
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runAnn(120, 3, "NOTIFY=0\n"), 0);
}

// The service counts before it takes out what the reader may not see: eve's mention of ann,
// the newest, is hidden from ann, so one mention asked for comes back as none.
TEST_F(LiveTimeline, AMentionAfterAHiddenNewestOneIsCounted) {
    script([&] {
        // eve's hidden mention becomes the newest mention on the service, but ann's refresh
        // receives nothing for it.
        ASSERT_FALSE(sim().postTweet("eve", "@ann only my followers read this").empty());
        pass(120);
    });
    script([&] {
        // The mentions refresh was asked even though its answer came back empty.
        EXPECT_NE(asked(kMentionsPath, "count"), "(not asked)");
        ASSERT_FALSE(sim().postTweet("bob", "@ann are you there?").empty());
        pass(120);
    });
    script([&] {
        // The count is 1 for bob's mention alone; the hidden one is never counted.
        EXPECT_EQ(label(kMentions), "_Mentions (1)") << "bob's mention is news";
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runAnn(120, 3, "NOTIFY=0\n"), 0);
}

TEST_F(LiveTimeline, EachAccountKeepsWhatItHasSeenAndASwitchClearsTheCounts) {
    // Written directly because this test runs with run(), not runAnn, and needs two stored
    // accounts.
    writeIcon("ACCOUNT=ann\nTWEETS_PER_PAGE=3\nREFRESH=120\nNOTIFY=0\n");
    writeAccounts(accountLine("ann") + accountLine("bob"));
    std::string chloes;
    // The OAuth token in the Authorization header shows which account signed a request.
    const auto tokenOf = [](const LoggedRequest& request) {
        return oauthParameter(request.authorization, "oauth_token");
    };
    // The first refresh only sets where Home and Mentions stand; chloe's tweet after it is what
    // gets counted.
    script([&] { pass(120); });
    script([&] {
        chloes = sim().postTweet("chloe", "Harbour lights tonight");
        pass(120);
    });
    script([&] {
        EXPECT_EQ(label(kHome), "_Home (1)");
        choose(return_code::kSwitchUser);
    });
    script([&] {
        const UserSelectDialogParts& dialog = userSelectDialogParts();
        ASSERT_TRUE(dialog.window != nullptr && dialog.window->isOpen());
        // Row 1 is bob, because writeAccounts listed ann first and bob second. The dialog is then
        // closed so the switch goes ahead.
        dialog.list->click(1);
        dialog.window->requestClose();
    });
    script([&] {
        EXPECT_EQ(window().title(), "bob, Quillon V 4.4.2") << "counts are ann's";
        EXPECT_EQ(label(kHome), "_Home");
        ASSERT_TRUE(sim().clearLog());
        pass(120);
    });
    script([&] {
        const std::vector<LoggedRequest> requests = refreshRequests();
        // Two requests, one for Home and one for Mentions, and each must carry bob's token.
        ASSERT_EQ(requests.size(), 2u);
        for (const LoggedRequest& request : requests) {
            EXPECT_EQ(tokenOf(request), sim().account("bob").token) << "signed as bob";
        }
        // A switch opens the account's Home: what is new is newer than its page.
        EXPECT_EQ(asked(kHomePath, "since_id"), firstShownId()) << "bob's own newest seen";
        choose(return_code::kSwitchUser);
    });
    script([&] {
        const UserSelectDialogParts& dialog = userSelectDialogParts();
        dialog.list->click(0);
        dialog.window->requestClose();
    });
    script([&] {
        // Back on ann, chloe's tweet, counted before the first switch, no longer shows in the
        // title or the Home label.
        EXPECT_EQ(window().title(), "ann, Quillon V 4.4.2") << "a switch clears the counts";
        EXPECT_EQ(label(kHome), "_Home");
        ASSERT_TRUE(sim().clearLog());
        pass(120);
    });
    script([&] {
        // ann's since_id is chloe's id. ann's newest seen was kept through bob's turn and not
        // replaced by bob's.
        EXPECT_EQ(asked(kHomePath, "since_id"), chloes) << "ann's newest seen stayed hers";
        for (const LoggedRequest& request : refreshRequests()) {
            EXPECT_EQ(tokenOf(request), sim().account("ann").token);
        }
        choose(return_code::kQuit);
    });
    EXPECT_EQ(run(), 0);
    // Checked after the run, because chloes is only filled in when the script step executes.
    EXPECT_FALSE(chloes.empty());
}

TEST_F(LiveTimeline, OwnTweetsAndRetweetsAreNotCountedAndMoreThanAFullAnswerIsTwoHundredPlus) {
    script([&] { pass(120); });  // the first look tells where Home and the mentions stand
    script([&] {
        // A separate client signed as ann, outside the program. Its retweet and ann's own tweet
        // reach her Home, but the program's refresh must not count them.
        ApiClient ann;
        signAs(ann, sim(), "ann");
        const std::string chloes = sim().postTweet("chloe", "Ferry is late");
        ASSERT_TRUE(ann.postRetweet(chloes));
        ASSERT_FALSE(sim().postTweet("ann", "My own note").empty());
        ASSERT_FALSE(sim().postTweet("bob", "@ann lunch at one?").empty());
        pass(120);
    });
    script([&] {
        EXPECT_EQ(label(kHome), "_Home (2)") << "chloe's and bob's; not ann's tweet or retweet";
        EXPECT_EQ(label(kMentions), "_Mentions (1)");
        // Bob's mention is both in Home and in Mentions. The title counts it once, so it shows 2,
        // not 3.
        EXPECT_EQ(window().title(), "(2) ann, Quillon V 4.4.2") << "bob's mention once";
        // Two hundred new tweets fill a whole answer of count=200. The refresh cannot tell how
        // many more there are, so the label reads "200+".
        for (int i = 0; i < 200; ++i) {
            ASSERT_FALSE(sim().postTweet("bob", "Note " + std::to_string(i)).empty());
        }
        pass(120);
    });
    script([&] {
        EXPECT_EQ(label(kHome), "_Home (200+)");
        EXPECT_EQ(window().title(), "(200+) ann, Quillon V 4.4.2");
        toolbar().clickButton(kMentions);
    });
    script([&] {
        EXPECT_EQ(label(kMentions), "_Mentions") << "showing Mentions clears its count";
        // Opening Mentions clears only its own count; Home's "200+" stays.
        EXPECT_EQ(label(kHome), "_Home (200+)");
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runAnn(120, 3, "NOTIFY=0\n"), 0);
}

TEST_F(LiveTimeline, RefreshLeavesThePageItsScrollThePagingAndTheComposerAlone) {
    // A snapshot of what the user sees, compared before and after a refresh. Pointers and ids are
    // compared, not text.
    struct Shown {
        std::vector<std::string> pagingIds;
        std::size_t position = 0;
        std::string firstId;
        std::size_t views = 0;
        tk::Widget* firstView = nullptr;
        int scroll = 0;
    };
    const auto shown = [] {
        Shown now;
        const Twitter* twitter = currentTwitter();
        now.pagingIds = twitter->pagingIds();
        // With no paging position, 99 is recorded on both sides, so "none before, none after"
        // still compares equal.
        now.position = twitter->pagingPosition().value_or(99);
        now.firstId = firstShownId();
        now.views = shell().parts.content->childCount();
        // Keeping the view pointer shows whether the refresh rebuilt the views or left the same
        // objects in place.
        now.firstView = shell().parts.content->children().front();
        now.scroll = shell().parts.timelineArea->scrollPosition();
        return now;
    };
    Shown before;
    script([&] { toolbar().clickButton(kNext); });
    // Scrolled down as soon as the page's views have their heights.
    scriptWhen(
        [] {
            // Scrolling only moves once the views have heights. Until then the position stays 0,
            // and scriptWhen keeps trying this check on later passes.
            tk::ScrollArea& area = *shell().parts.timelineArea;
            area.scrollTo(*shell().parts.content->children().back());
            return area.scrollPosition() > 0;
        },
        [&] {
            // Text typed but not sent must still be in the composer after the refresh.
            composer().setContents("half a thought");
            before = shown();
            ASSERT_GT(before.scroll, 0);
            for (const char* text : {"One", "Two", "Three"}) {
                ASSERT_FALSE(sim().postTweet("bob", text).empty());
            }
            ASSERT_TRUE(sim().clearLog());
            // Three tweets from bob, then one refresh: Home's label should read (3) while the page
            // on screen stays the same.
            pass(120);
        });
    script([&] {
        const Shown after = shown();
        EXPECT_EQ(after.pagingIds, before.pagingIds);
        EXPECT_EQ(after.position, before.position);
        EXPECT_EQ(after.firstId, before.firstId) << "the page document stays";
        EXPECT_EQ(after.views, before.views);
        EXPECT_EQ(after.firstView, before.firstView) << "no view is built again";
        EXPECT_EQ(after.scroll, before.scroll);
        EXPECT_EQ(composer().contents(), "half a thought");
        EXPECT_EQ(status(), "");
        EXPECT_EQ(label(kHome), "_Home (3)");
        // Only refresh requests are in the log, so no page was reloaded and no picture was
        // fetched.
        EXPECT_EQ(loggedRequests(sim()).size(), refreshRequests().size())
            << "the refresh alone asked, and no picture was fetched";
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runAnn(120, 5, "NOTIFY=0\n"), 0);
}

TEST_F(LiveTimeline, ThreeFailedRefreshesInARowSayWhenTheNextOneIsAndTheNextSuccessClearsIt) {
    std::string pageBefore;
    script([&] {
        pageBefore = firstShownId();
        // A fault that closes the connection. Its count of 100 covers every refresh of this test,
        // until clearFaults removes it.
        SimFault down;
        down.kind = "close";
        down.count = 100;
        ASSERT_TRUE(sim().injectFault(down));
        pass(60);
    });
    // Queues two steps, for the first and second failed refreshes. Each one expects no notice and
    // a lamp still "ok" before moving on by another 60 seconds.
    for (int failed = 1; failed <= 2; ++failed) {
        script([&] {
            EXPECT_EQ(status(), "") << "a failed refresh alone shows nothing";
            EXPECT_EQ(lampState(), "ok");
            pass(60);
        });
    }
    script([&] {
        const std::string notice = status();
        EXPECT_EQ(notice.rfind("Cannot reach twitter, retrying at ", 0), 0u) << notice;
        // The retry time depends on the clock when the test runs, so only its width is checked,
        // using "14:32" as a sample of an HH:MM time.
        EXPECT_EQ(notice.size(), std::string("Cannot reach twitter, retrying at 14:32").size());
        EXPECT_EQ(lampState(), "error");
        EXPECT_EQ(firstShownId(), pageBefore) << "what the user looks at stays";
        // With the fault cleared, the next refresh succeeds, and the notice and error lamp go
        // away.
        ASSERT_TRUE(sim().clearFaults());
        pass(60);
    });
    script([&] {
        EXPECT_EQ(status(), "");
        EXPECT_EQ(lampState(), "ok");
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runAnn(60, 3, "NOTIFY=0\n"), 0);
}

// The kept page shows at once while Home loads; when Home fails, the failure is told and the
// kept page stays. Whatever was kept, the next page shown is kept anew.
TEST_F(LiveTimeline, StartShowsTheKeptPageOnlyWhenItIsWholeAndTheAccounts) {
    // Of the five cases, only an intact page kept by ann is shown at start. Each case prepares the
    // kept file, starts with Home failing, and checks what shows.
    const struct {
        const char* what;
        bool shown;
    } cases[] = {
        {"kept", true},
        {"absent", false},
        {"damaged", false},
        {"another account's", false},
        {"another format", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string what = c.what;
        // A page kept by a run before, as ann or as bob.
        std::filesystem::remove(keptFile("ann"));
        if (what != "absent") {
            const bool asBob = what == "another account's";
            writeIcon(asBob ? "ACCOUNT=bob\nNOTIFY=0\n" : "ACCOUNT=ann\nNOTIFY=0\n");
            writeAccounts(accountLine(asBob ? "bob" : "ann"));
            script([&] { choose(return_code::kQuit); });
            // A run that quits at once still leaves a kept page for the account it ran as.
            ASSERT_EQ(run(), 0);
            if (asBob) {
                // bob's page placed under ann's name; ann's next start must refuse it.
                std::filesystem::copy_file(keptFile("bob"), keptFile("ann"));
            }
        }
        KeptPage kept;
        if (what == "damaged" || what == "another format") {
            std::ifstream in(keptFile("ann"), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            std::string damaged = text.str();
            if (what == "damaged") {
                // Cutting off the last ten bytes leaves an incomplete file.
                damaged.resize(damaged.size() - 10);
            } else {
                // The first '1' in the file becomes '9'; the test expects the start to refuse the
                // page after this change.
                damaged[damaged.find('1')] = '9';
            }
            std::ofstream(keptFile("ann"), std::ios::binary | std::ios::trunc) << damaged;
        } else if (what == "kept") {
            // Loaded here so the case can later compare the first id shown and the shownAt time
            // written to the log.
            ASSERT_TRUE(loadKeptPage(keptFile("ann"), "ann", kept));
        }

        ASSERT_TRUE(sim().clearLog());
        SimFault homeFails;
        homeFails.kind = "status";
        homeFails.status = 500;
        homeFails.path = kHomePath;
        // With Home failing, whatever the content shows at start came from the kept page.
        ASSERT_TRUE(sim().injectFault(homeFails));
        script([&] {
            EXPECT_EQ(lampState(), "error");
            EXPECT_EQ(status(), "Twitter returned: Internal server error.")
                << "the failure shows once the load has ended";
            // Two content children when the kept page was shown, one when it was not.
            EXPECT_EQ(shell().parts.content->childCount(), c.shown ? 2u : 1u);
            if (c.shown) {
                const JSONData keptDocument(kept.pageText);
                EXPECT_EQ(firstShownId(), keptDocument.getTweetIDString(0));
            }
            toolbar().clickButton(kHome);
        });
        script([&] {
            // The second Home click loads the page and clears the failure notice.
            EXPECT_EQ(shell().parts.content->childCount(), 2u);
            EXPECT_EQ(status(), "");
            choose(return_code::kQuit);
        });
        // Rewritten for every case, so the bob icon from the "another account's" case does not
        // carry over.
        writeIcon("ACCOUNT=ann\nNOTIFY=0\n");
        writeAccounts(accountLine("ann"));
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(run({"debug"}), 0);
        const std::string log = ::testing::internal::GetCapturedStdout();
        const std::size_t notice = log.find("Main: Shown from ");
        if (c.shown) {
            const std::string expected =
                "Main: Shown from " + platform::userClockText(kept.shownAt) + ", loading... ()";
            EXPECT_NE(log.find(expected), std::string::npos) << expected;
            // The notice must come before the first log line of the Home load.
            EXPECT_LT(notice, log.find("Twitter::getID: Retrieving id")) << "before Home loads";
        } else {
            EXPECT_EQ(notice, std::string::npos);
        }
        KeptPage now;
        // Whatever was kept before, or nothing, ann's kept file loads again after the run.
        EXPECT_TRUE(loadKeptPage(keptFile("ann"), "ann", now)) << "the page shown is kept anew";
    }
}

TEST_F(LiveTimeline, SpentWindowPausesTheRefreshTellsWhenHomeLoadsAgainAndResumes) {
    ASSERT_TRUE(sim().setRateLimitEnforcement(true));
    // A 600-second rate-limit window, which advanceRateWindows(600) later ends.
    ASSERT_TRUE(sim().setRateLimitWindow(600));
    tk::Widget* shownView = nullptr;
    script([&] {
        // Somebody else spends the window down to three requests.
        ApiClient elsewhere;
        signAs(elsewhere, sim(), "ann");
        // Another client, signed as ann, spends eleven requests of the window; the step's comment
        // says three are left.
        for (int i = 0; i < 11; ++i) {
            ASSERT_TRUE(elsewhere.requestHomeTimeline(1, ""));
        }
        pass(60);
    });
    script([&] {
        // With three left, the refresh still asks for Home once.
        EXPECT_NE(asked(kHomePath, "since_id"), "(not asked)") << "three left: one for the refresh";
        ASSERT_TRUE(sim().clearLog());
        pass(60);
    });
    script([&] {
        // With two left, the refresh holds back and keeps them for the user's own Home loads.
        EXPECT_EQ(asked(kHomePath, "since_id"), "(not asked)") << "the last two are the user's";
        EXPECT_NE(asked(kMentionsPath, "since_id"), "(not asked)") << "another window";
        shownView = shell().parts.content->children().front();
        toolbar().clickButton(kHome);
    });
    // The second Home click spends the last request of the window.
    script([&] { toolbar().clickButton(kHome); });
    script([&] {
        EXPECT_EQ(status(), "");
        shownView = shell().parts.content->children().front();
        // The third click finds the window spent; the next step checks that the view saved just
        // before is still shown.
        toolbar().clickButton(kHome);
    });
    script([&] {
        const std::string notice = status();
        EXPECT_EQ(notice.rfind("Home can be loaded again at ", 0), 0u) << notice;
        // Only the width of the HH:MM time is checked, since the reset time depends on the clock.
        EXPECT_EQ(notice.size(), std::string("Home can be loaded again at 14:32").size());
        EXPECT_EQ(lampState(), "ok") << "a spent window is no error";
        EXPECT_EQ(shell().parts.content->children().front(), shownView) << "the page stays";
        ASSERT_TRUE(sim().clearLog());
        pass(60);
    });
    script([&] {
        // While the window is spent, the refresh does not ask for Home at all.
        EXPECT_EQ(asked(kHomePath, "since_id"), "(not asked)");
        ASSERT_TRUE(sim().advanceRateWindows(600));
        ASSERT_TRUE(sim().clearLog());
        // The service's windows and the timer clock both move on by 600 seconds, so the next
        // refresh finds Home allowed again.
        pass(600);
    });
    script([&] {
        EXPECT_NE(asked(kHomePath, "since_id"), "(not asked)") << "resumed after the reset";
        for (const LoggedRequest& request : refreshRequests()) {
            EXPECT_EQ(request.status, 200);
        }
        EXPECT_EQ(status(), "") << "the notice goes once Home loads again";
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runAnn(60, 3, "NOTIFY=0\n"), 0);
}

class LiveNotifications : public LiveTimeline {
protected:
    // Bob's, chloe's and dave's... mentions of ann, and one of her own.
    void mention(const char* user, const std::string& text) {
        // Puts "@ann " in front, so every posted text is a mention of ann.
        ASSERT_FALSE(sim().postTweet(user, "@ann " + text).empty());
    }
};

TEST_F(LiveNotifications, OnePerRefreshThatBringsMentionsReplacedNoneAtFirst) {
    // A private session bus with a recorder on it captures the desktop notifications the program
    // raises during this run.
    PrivateSessionBus bus;
    NotificationRecorder recorder;
    ASSERT_TRUE(bus.started()) << bus.error();
    ASSERT_TRUE(recorder.started()) << recorder.error();
    // Showing Mentions at start, so bob's mention posted next is newer than the page.
    script([&] { toolbar().clickButton(kMentions); });
    script([&] {
        mention("bob", "found before the first look");
        pass(60);
    });
    script([&] {
        EXPECT_EQ(label(kMentions), "_Mentions (1)");
        // The first refresh counts bob's mention but raises no notification for it.
        EXPECT_TRUE(recorder.notifications().empty()) << "the first look finds no news";
        mention("chloe", "Tea & cake at four?");
        pass(60);
    });
    script([&] {
        const std::vector<RecordedNotification> shown = recorder.notifications();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].app, "Quillon");
        EXPECT_EQ(shown[0].summary, "@chloe mentioned you");
        // A single mention's notification names its author in the summary and carries the tweet's
        // text as the body.
        EXPECT_EQ(shown[0].body, "@ann Tea & cake at four?");
        EXPECT_EQ(label(kMentions), "_Mentions (2)");
        mention("bob", "one");
        mention("chloe", "two");
        mention("frank", "three");
        // ann's own mention is counted in neither the summary nor the label. Three others give "3
        // new mentions", and 2 + 3 make the label 5.
        mention("ann", "a note to myself");
        pass(60);
    });
    script([&] {
        const std::vector<RecordedNotification> shown = recorder.notifications();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].summary, "3 new mentions") << "not the account's own";
        // The second notification carries the first one's id, so it replaces it instead of adding
        // another.
        EXPECT_EQ(shown[1].replacesId, shown[0].id) << "replaced, not stacked";
        EXPECT_EQ(label(kMentions), "_Mentions (5)");
        pass(60);
    });
    script([&] {
        EXPECT_EQ(recorder.notifications().size(), 2u) << "nothing new, nothing raised";
        window().minimize();
        // Minimized and on Home, so invoking the notification must raise the window and switch to
        // Mentions.
        toolbar().clickButton(kHome);
    });
    script([&] {
        ASSERT_EQ(timelineKind(), kTimelineHome);
        ASSERT_TRUE(recorder.invoke(recorder.notifications().back().id));
    });
    scriptWhen([] { return timelineKind() == kTimelineMentions; },
               [&] {
                   EXPECT_EQ(timelineKind(), kTimelineMentions);
                   EXPECT_FALSE(window().isMinimized()) << "the window is raised";
                   EXPECT_EQ(label(kMentions), "_Mentions") << "Mentions shown";
                   // Three views, matching the page size of 3 passed to runAnn.
                   EXPECT_EQ(shell().parts.content->childCount(), 3u);
                   choose(return_code::kQuit);
               });
    // No NOTIFY line is passed, so notifications are left on for this run.
    EXPECT_EQ(runAnn(60, 3), 0);
}

TEST_F(LiveNotifications, NoneWhenSwitchedOffOrWithoutAServiceOnTheBus) {
    const struct {
        const char* what;
        bool service;
        const char* icon;
        const char* logLine;
    } cases[] = {
        {"NOTIFY=0", true, "NOTIFY=0\n", nullptr},
        {"no service", false, "", "DesktopNotifier: No notification service on the session bus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts the simulated service fresh, so the first case's mentions do not count
        // in the second.
        ASSERT_TRUE(sim().reset());
        tk::useManualTimerClock(true);  // the toolkit's close switched it off
        PrivateSessionBus bus;
        // Held in a pointer so the "no service" case runs with nothing recording on the bus.
        std::unique_ptr<NotificationRecorder> recorder;
        ASSERT_TRUE(bus.started()) << bus.error();
        if (c.service) {
            recorder = std::make_unique<NotificationRecorder>();
            ASSERT_TRUE(recorder->started()) << recorder->error();
        }
        script([&] { pass(60); });
        script([&] {
            mention("bob", "are you there?");
            pass(60);
        });
        script([&] {
            EXPECT_EQ(label(kMentions), "_Mentions (1)") << "counted all the same";
            choose(return_code::kQuit);
        });

        ::testing::internal::CaptureStdout();
        // Each case's icon line is appended after REFRESH=60, so the mention posted after the
        // first pass is counted.
        writeIcon("ACCOUNT=ann\nTWEETS_PER_PAGE=3\nREFRESH=60\n" + std::string(c.icon));
        writeAccounts(accountLine("ann"));
        EXPECT_EQ(run({"debug"}), 0);
        const std::string log = ::testing::internal::GetCapturedStdout();
        if (recorder) {
            EXPECT_TRUE(recorder->notifications().empty());
        }
        // Only the "no service" case expects a log line saying no service was found on the bus.
        if (c.logLine != nullptr) {
            EXPECT_NE(log.find(c.logLine), std::string::npos);
        }
    }
}

}  // namespace
