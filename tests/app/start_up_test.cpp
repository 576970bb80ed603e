/*
 * Drives the whole program start-up through ProgramTest. Each test writes an icon settings file
 * and an account store, then queues script blocks that run while the program is up, calls run,
 * runSignedIn or runWith, and checks the return code and what shutdown left behind. A test queues
 * several script blocks when a later check depends on an earlier step's effect, such as a dialog
 * answer or a toolbar click. The debug log goes to stdout, which tests capture and then search
 * line by line with linesOf, has and indexOf. The cases cover the named account, the first stored
 * account, the debug argument, missing or damaged settings, failed toolkit and application
 * creation, sign-in from an empty store, and faults from the simulated service.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/account_dialogs.h"
#include "app/main_window.h"
#include "app/start_up.h"
#include "diag/debug_log.h"
#include "platform/pens.h"
#include "platform/program_icon.h"
#include "tests/app/program_fixture.h"
#include "toolkit/button.h"
#include "toolkit/button_bar.h"
#include "toolkit/editor.h"
#include "toolkit/gauge.h"
#include "toolkit/group.h"
#include "toolkit/requester.h"
#include "toolkit/scroll_area.h"
#include "toolkit/string_field.h"
#include "toolkit/text.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"
#include "ui/shell.h"
#include "ui/timeline_selection.h"

namespace {

using StartUp = ProgramTest;

// Splits text on '\n' without keeping the separators. A trailing newline gives no empty last line,
// because the loop stops once start reaches the end: "a\nb\n" gives {"a","b"}, "a" gives {"a"} and
// an empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // When end is npos, end - start is still huge, so substr takes the rest of the text.
        lines.push_back(text.substr(start, end - start));
        // The break is needed: npos + 1 wraps to 0, so without it the loop would restart at the
        // beginning forever.
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

// Matches whole lines only, not substrings within a line.
bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Where `line` stands in `lines`, or -1.
long indexOf(const std::vector<std::string>& lines, const std::string& line) {
    const auto found = std::find(lines.begin(), lines.end(), line);
    return found == lines.end() ? -1 : found - lines.begin();
}

// Start-up with the named account ends with Home's first page already loaded, as if the Home
// button had been pressed: lamp ok, gauge full and two tweets shown.
TEST_F(StartUp, ConnectsTheNamedAccountAndLoadsHomeAsIfPressed) {
    script([&] {
        EXPECT_TRUE(window().isOpen());
        EXPECT_EQ(window().title(), "ann, Quillon V 4.4.2");
        EXPECT_EQ(lampState(), "ok");
        EXPECT_EQ(status(), "") << "the loaded page clears the status line";
        EXPECT_EQ(gauge().value(), 100);
        EXPECT_EQ(timelineKind(), kTimelineHome);
        ASSERT_NE(shell().parts.content, nullptr);
        EXPECT_EQ(shell().parts.content->childCount(), 2u) << "Home's first page, two tweets";
        EXPECT_EQ(shell().editorClass != nullptr, true);
        EXPECT_TRUE(composer().isSetUp());
        // Choosing Quit ends the event loop, so runSignedIn returns and the shutdown checks below
        // can run.
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn(), 0);
    EXPECT_EQ(shell().application, nullptr) << "shutdown empties the shell";
    // Every pen counted by platform::pensInUse must be handed back by the end of shutdown.
    EXPECT_EQ(platform::pensInUse(), 0u) << "every pen obtained is released";
    std::vector<std::string> paths;
    // Picture downloads are dropped so that only API calls are compared; exactly one Home request
    // may remain.
    for (const LoggedRequest& request : loggedRequests(sim())) {
        if (!request.isPicture()) {
            paths.push_back(request.path);
        }
    }
    EXPECT_EQ(paths, std::vector<std::string>{"/1.1/statuses/home_timeline.json"})
        << "one first page of Home at start, nothing else";
    // The first page is asked for without max_id, which lastQuery reports as "(none)".
    EXPECT_EQ(lastQuery("/1.1/statuses/home_timeline.json", "max_id"), "(none)");
}

TEST_F(StartUp, DebugArgumentLogsEveryStepInOrder) {
    ::testing::internal::CaptureStdout();
    script([&] { choose(return_code::kQuit); });
    writeIcon("ACCOUNT=ann\n");
    writeAccounts(accountLine("ann"));
    EXPECT_EQ(run({"debug"}), 0);
    const std::vector<std::string> lines = linesOf(::testing::internal::GetCapturedStdout());
    // The steps need not be adjacent; other lines may sit between them, and only their relative
    // order is checked.
    const std::vector<std::string> steps = {
        "Main: Application starts ()",
        "Main: Opening libs ()",
        "Main: Libs opened ()",
        "Main: Opening app icon ()",
        "Main: Checking for account data ()",
        "Main: Version  (4.4.2)",
        "Main: Versionstring ($VER: 4.4.2)",
        "Main: Window created ()",
        "Main: Window options set ()",
        "Main: Connecting to twitter... ()",
        "Main: Message received (3)",
    };
    // Starts below any real index. A missing step then makes indexOf return -1, which fails
    // EXPECT_GT as surely as a step out of order does.
    long previous = -1;
    for (const std::string& step : steps) {
        const long at = indexOf(lines, step);
        EXPECT_GT(at, previous) << step;
        previous = at;
    }
    // The icon names ann, so the fallback to the first stored account must not be logged.
    EXPECT_FALSE(has(lines, "Main: User tooltype not found, using first ()"));
}

// Only the lowercase "debug" argument turns logging on. Both "Debug" and an empty argument list
// leave stdout empty and debugEnabled false.
TEST_F(StartUp, CapitalDebugAndNoArgumentsWriteNoLog) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"Debug"}, std::vector<std::string>{}}) {
        ::testing::internal::CaptureStdout();
        script([&] { choose(return_code::kQuit); });
        writeIcon("ACCOUNT=ann\n");
        writeAccounts(accountLine("ann"));
        EXPECT_EQ(run(arguments), 0);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_FALSE(debugEnabled());
    }
}

TEST_F(StartUp, WithoutAnAccountSettingTheFirstStoredAccountIsConnected) {
    struct Case {
        const char* icon;
        bool logsMissingAccount;
    };
    // With no ACCOUNT line at all the fallback is logged. ACCOUNT= with an empty value falls back
    // to the same first account but without that log line.
    for (const Case& c : {Case{"TWEETS_PER_PAGE=3\n", true}, Case{"ACCOUNT=\n", false}}) {
        SCOPED_TRACE(c.icon);
        ::testing::internal::CaptureStdout();
        writeIcon(c.icon);
        // The store keeps its accounts sorted by name: bob is its first.
        writeAccounts(accountLine("chloe") + accountLine("bob"));
        std::string title;
        std::string lampAtStart;
        script([&] {
            title = window().title();
            lampAtStart = lampState();
            choose(return_code::kQuit);
        });
        EXPECT_EQ(run({"debug"}), 0);
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(title, "bob, Quillon V 4.4.2");
        // The lamp is already ok at start, because selecting a stored account needs no request.
        EXPECT_EQ(lampAtStart, "ok");
        EXPECT_EQ(has(linesOf(log), "Main: User tooltype not found, using first ()"),
                  c.logsMissingAccount);
    }
}

// The only test that uses the icon "Quillon", so that no other test process races for it.
TEST_F(StartUp, DebuggerAndDesktopStartsReadTheIconQuillon) {
    // This file lives in platform::executableFolder(), not where writeIcon writes, so the test
    // removes it itself at the end.
    const std::string icon = platform::executableFolder() + "/Quillon.conf";
    std::ofstream(icon) << "ACCOUNT=ann\n";
    writeAccounts(accountLine("ann"));

    ::testing::internal::CaptureStdout();
    std::string title;
    script([&] {
        title = window().title();
        choose(return_code::kQuit);
    });
    // argv[0] is a debugger's path rather than the program's, yet the icon read is still
    // Quillon.conf, and "debug" in argv[1] still turns on the log.
    const char* debugger[] = {"/usr/bin/gdb", "debug"};
    EXPECT_EQ(runWith(2, debugger), 0);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(title, "ann, Quillon V 4.4.2");
    EXPECT_NE(log.find("Main: Application starts ()"), std::string::npos);

    // From the desktop there are no arguments: none is examined, the log stays off.
    setDebugEnabled(false);
    ::testing::internal::CaptureStdout();
    // The flag is cleared above because debug stays enabled after the first run; otherwise log
    // lines would land in this second capture.
    title.clear();
    script([&] {
        title = window().title();
        choose(return_code::kQuit);
    });
    // runWith(0, nullptr) is the desktop start: argc is 0 and there is no argv at all.
    EXPECT_EQ(runWith(0, nullptr), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(title, "ann, Quillon V 4.4.2");
    std::filesystem::remove(icon);
}

// With no icon written, start-up stops before any main window opens, shows an error requester and
// returns -1.
TEST_F(StartUp, MissingIconEndsWithARequesterAndMinusOne) {
    std::string title;
    std::string body;
    script([&] {
        tk::Requester* requester = tk::Requester::current();
        ASSERT_NE(requester, nullptr);
        title = requester->window().title();
        body = requester->body().contents();
        // The click dismisses the requester; run waits for this before it can return.
        requester->button().click();
    });
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(title, "Quillon error");
    EXPECT_EQ(body, "Cannot open app icon");
}

TEST_F(StartUp, FailedApplicationObjectReleasesEverythingAndSaysSoInARequester) {
    writeIcon("ACCOUNT=ann\n");
    writeAccounts(accountLine("ann"));
    // A search phrase is set beforehand so the test can check that this failure path releases it.
    setSearchPhrase("left over", -1);
    std::string title;
    std::string body;
    script([&] {
        tk::Requester* requester = tk::Requester::current();
        ASSERT_NE(requester, nullptr);
        // The requester appears before any main-window parts are made, so there is no status line
        // yet.
        EXPECT_EQ(shell().parts.statusLine, nullptr);
        title = requester->window().title();
        body = requester->body().contents();
        requester->button().click();
    });
    // Arms the failure for the next application creation only, after the script is queued and
    // before run.
    failNextApplicationCreation();
    // Unlike the missing icon, this failure still returns 0.
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(title, "Quillon error");
    EXPECT_EQ(body, "Cannot create application.\nAll MUI classes installed?");
    EXPECT_EQ(searchPhrase(), nullptr) << "the search phrase is released";
    EXPECT_EQ(platform::pensInUse(), 0u);
    // No API path appears in the simulator's log, so no connection was attempted.
    EXPECT_EQ(sim().requestLogText().find("/1.1/"), std::string::npos) << "nothing connected";
}

TEST_F(StartUp, WithoutADisplayTheToolkitDoesNotOpenAndTheProgramSaysSo) {
    // The xcb platform with both display variables unset leaves the toolkit unable to start. run
    // then prints two lines to stdout even without the debug argument and returns -1.
    ScopedEnvironmentVariable platform("QT_QPA_PLATFORM", "xcb");
    ScopedEnvironmentVariable display("DISPLAY", nullptr);
    ScopedEnvironmentVariable wayland("WAYLAND_DISPLAY", nullptr);
    writeIcon("ACCOUNT=ann\n");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Error opening mui.library\nCannot open libs\n");
    // Clears any scheduled toolkit input, since no event loop ran in this test to consume it.
    tk::Toolkit::clearScheduledInput();
}

TEST_F(StartUp, EmptyStoreSignsANewAccountInThroughThePasswordDialog) {
    // There is no account file and no ACCOUNT setting, so start-up opens the password dialog while
    // the main window sleeps. The first script signs ann in and the second checks the window
    // afterwards.
    writeIcon("TWEETS_PER_PAGE=2\n");
    const SimAccount ann = sim().account("ann");
    script([&] {
        const UserPwdDialogParts& dialog = userPwdDialogParts();
        ASSERT_TRUE(dialog.window != nullptr && dialog.window->isOpen());
        EXPECT_TRUE(window().asleep());
        dialog.userName->type(ann.screenName);
        dialog.password->type(ann.password);
        dialog.ok->click();
    });
    script([&] {
        EXPECT_EQ(window().title(), "ann, Quillon V 4.4.2");
        EXPECT_EQ(lampState(), "ok");
        choose(return_code::kQuit);
    });
    EXPECT_EQ(run(), 0);
    // Without an account file in the working directory, a new one is the user's, in a folder
    // of theirs alone.
    EXPECT_EQ(readAccounts(userAccountFile()), "ann " + ann.token + " " + ann.tokenSecret + "\n");
    // keys.dat in the working directory must not be created.
    EXPECT_FALSE(std::filesystem::exists("keys.dat"));
    const auto folder = std::filesystem::status(workDir + "/data/Quillon").permissions();
    // Only the owner's bits may be set on the folder: owner_all, with nothing for group or others.
    EXPECT_EQ(folder & std::filesystem::perms::all, std::filesystem::perms::owner_all);
}

// Faults at start: the program starts, says what is wrong, and stays usable.
TEST_F(StartUp, RefusedTokensShowAtTheFirstLoadAndTheProgramStaysUsable) {
    // The service now refuses ann's stored token, so the first request made with it fails.
    ASSERT_TRUE(sim().revokeToken(sim().account("ann").token));
    script([&] {
        // Selecting a stored account asks the service nothing; its first request is refused.
        EXPECT_EQ(window().title(), "ann, Quillon V 4.4.2");
        // Clicking Home makes the refused request happen now, while the window is up.
        toolbar().clickButton(toolbar_button::kHome);
    });
    script([&] {
        EXPECT_EQ(lampState(), "error");
        EXPECT_NE(status(), "");
        EXPECT_EQ(shell().parts.content->childCount(), 1u) << "the content stays";
        // Opening About from the menu shows that the program still answers after the failed load.
        choose(return_code::kAbout);
    });
    script([&] {
        ASSERT_NE(tk::Requester::current(), nullptr) << "the menu still works";
        tk::Requester::current()->button().click();
    });
    script([&] { choose(return_code::kQuit); });
    EXPECT_EQ(runSignedIn(), 0);
    EXPECT_EQ(readAccounts(), accountLine("ann")) << "nothing stored is lost";
}

// Closes the password dialog if the start-up opened it, as a user who gives up would.
void closePasswordDialogIfOpen() {
    const UserPwdDialogParts& dialog = userPwdDialogParts();
    if (dialog.window != nullptr && dialog.window->isOpen()) {
        dialog.window->requestClose();
    }
}

TEST_F(StartUp, AbsurdSettingsAndAServiceThatIsDownStillStart) {
    writeIcon(
        "ACCOUNT=ann\nCACHE=/no/such/folder/x\nTHEME=/no/such/theme\n"
        "TWEETS_PER_PAGE=abc\n");
    writeAccounts(accountLine("ann"));
    // The simulated service closes the next ten connections, so the Mentions request fails.
    SimFault down;
    down.kind = "close";
    down.count = 10;
    ASSERT_TRUE(sim().injectFault(down));
    script([&] { toolbar().clickButton(toolbar_button::kMentions); });
    script([&] {
        EXPECT_EQ(lampState(), "error");
        EXPECT_NE(status(), "");
        // "abc" reads as 0, and the missing folders are kept as given. Each theme background is
        // the theme folder plus content.jpg or tweet.jpg.
        EXPECT_EQ(shellSettings().tweetsPerPage, 0);
        EXPECT_EQ(shellSettings().cacheDir, "/no/such/folder/x");
        EXPECT_EQ(shellSettings().contentBackground, "/no/such/theme/content.jpg");
        EXPECT_EQ(shellSettings().tweetBackground, "/no/such/theme/tweet.jpg");
        EXPECT_EQ(runningMainWindow().timelineArea->background(), "/no/such/theme/content.jpg");
        choose(return_code::kAbout);
    });
    script([&] {
        ASSERT_NE(tk::Requester::current(), nullptr) << "the menu still works";
        tk::Requester::current()->button().click();
    });
    script([&] { choose(return_code::kQuit); });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(readAccounts(), accountLine("ann")) << "nothing stored is lost";
}

TEST_F(StartUp, ADamagedIconFileStartsWithWhatCanBeRead) {
    // Binary bytes, a name without "=", CR LF line ends, and one setting that survives.
    writeIcon(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\n", 17) +
              "TWEETS_PER_PAGE\r\nACCOUNT=ann\r\n" + std::string(100000, 'x') +
              "\nCACHE\n\xff\xfe=\x01\n");
    writeAccounts(accountLine("ann"));
    script([&] {
        // ACCOUNT=ann ends in CR LF yet still names ann, so the CR is not kept in the value.
        EXPECT_EQ(window().title(), "ann, Quillon V 4.4.2");
        EXPECT_EQ(shellSettings().tweetsPerPage, 0) << "a name without a value reads as 0";
        // CACHE without '=' leaves the cache folder empty, and with no THEME line the theme is
        // "default".
        EXPECT_EQ(shellSettings().cacheDir, "");
        EXPECT_EQ(shellSettings().theme, "default");
        choose(return_code::kQuit);
    });
    EXPECT_EQ(run(), 0);
}

TEST_F(StartUp, PicturesThatCannotBeCachedLeaveThePageShown) {
    writeIcon("ACCOUNT=ann\nTWEETS_PER_PAGE=3\nCACHE=/no/such/folder/\nTHEME=/no/such/theme\n");
    writeAccounts(accountLine("ann"));
    script([&] { toolbar().clickButton(toolbar_button::kHome); });
    script([&] {
        // Three tweets are shown, as TWEETS_PER_PAGE=3 asks, even though pictures cannot be
        // cached.
        EXPECT_EQ(shell().parts.content->childCount(), 3u);
        EXPECT_EQ(lampState(), "ok");
        EXPECT_TRUE(
            window().renderToPng(toolkit_test::outputPath("main_window_without_cache.png")));
        choose(return_code::kQuit);
    });
    EXPECT_EQ(run(), 0);
}

TEST_F(StartUp, AStoreThatCannotBeReadStillStarts) {
    writeIcon("ACCOUNT=ann\n");
    // keys.dat is created as a directory, so the store cannot be read as a file. The first script
    // closes the password dialog in case start-up opened it.
    std::filesystem::create_directory("keys.dat");
    script(closePasswordDialogIfOpen);
    script([&] {
        EXPECT_TRUE(window().isOpen());
        EXPECT_FALSE(window().asleep());
        choose(return_code::kQuit);
    });
    EXPECT_EQ(run(), 0);
    // The directory is left as it was and is not replaced by a file.
    EXPECT_TRUE(std::filesystem::is_directory("keys.dat"));
}

TEST_F(StartUp, CloseGadgetEndsTheProgramAsQuitDoes) {
    // requestClose must report that the close was accepted, and run must then end with 0, as Quit
    // does.
    script([&] { EXPECT_TRUE(window().requestClose()); });
    EXPECT_EQ(runSignedIn(), 0);
}

TEST_F(StartUp, ProgramRunsTwiceInOneProcess) {
    // State left by the first run must not prevent a second start in the same process.
    for (int i = 0; i < 2; ++i) {
        script([&] { choose(return_code::kQuit); });
        EXPECT_EQ(runSignedIn(), 0);
    }
}

}  // namespace
