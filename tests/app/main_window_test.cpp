/*
 * Runs the program with scripted steps to test the main window: toolbar entries and images, the
 * menu strip and its commands, the screen-reader names, the status line and gauge, and account
 * switching and adding. Each test queues steps that click, choose menu codes, fill in dialogs or
 * press keys. It then starts the program with runSignedIn or run and checks the exit code, the
 * captured debug log, the simulated service's request log, or the files left behind. Faults
 * injected into the service stall or fail chosen paths, so cancelling, quitting and failing
 * sign-ins can be reached. scriptAtOnce steps are used where a step must act while a stalled load
 * or sign-in is still out.
 */
#include <gtest/gtest.h>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/account_dialogs.h"
#include "app/main_window.h"
#include "app/start_up.h"
#include "connection/account_functions.h"
#include "connection/background_requests.h"
#include "diag/debug_log.h"
#include "tests/app/program_fixture.h"
#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/button_bar.h"
#include "toolkit/editor.h"
#include "toolkit/gauge.h"
#include "toolkit/group.h"
#include "toolkit/lamp.h"
#include "toolkit/list.h"
#include "toolkit/requester.h"
#include "toolkit/settings_window.h"
#include "toolkit/string_field.h"
#include "toolkit/text.h"
#include "toolkit/window.h"
#include "toolkit/window_registry.h"
#include "ui/shell.h"
#include "ui/timeline_selection.h"
#include "ui/timeline_view.h"

namespace {

using MainWindow = ProgramTest;
using namespace toolbar_button;

// The program's images, copied into the working directory's "icons" folder.
void copyIcons() {
    // The folder is copied recursively. overwrite_existing keeps a repeated copy from failing on
    // files that are already there.
    std::filesystem::copy(QUILLON_ICON_DIR, "icons",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
}

TEST_F(MainWindow, ToolbarHoldsTheNineEntriesInOrderWithImagesLabelsAndHelp) {
    copyIcons();
    script([&] {
        tk::ButtonBar& bar = toolbar();
        // The order of the ids is the toolbar's order, left to right.
        EXPECT_EQ(bar.buttonIds(), (std::vector<int>{kSend, kMentions, kHome, kPrevious, kNext,
                                                     kReload, kTweetSearch, kUserSearch}));
        struct Expected {
            int id;
            const char* label;
            const char* help;
        };
        for (const Expected& e : {
                 Expected{kSend, "_Send", "Send new tweet. Enter the text above."},
                 Expected{kMentions, "_Mentions", "View tweets mentioning you."},
                 Expected{kHome, "_Home", "Go to first page."},
                 Expected{kPrevious, "_Pred", "Previous page."},
                 Expected{kNext, "_Next", "Next page."},
                 Expected{kReload, "_Reload", "Reload timeline."},
                 Expected{kTweetSearch, "_Tweet", "Search for tweets. Enter search phrase above."},
                 Expected{kUserSearch, "_User", "Search for user. Enter search phrase above."},
             }) {
            EXPECT_EQ(bar.buttonLabel(e.id), e.label);
            EXPECT_EQ(bar.buttonHelp(e.id), e.help);
            // Images show because copyIcons put the icons folder into the working directory first.
            EXPECT_TRUE(bar.buttonShowsImage(e.id)) << e.label;
        }
        // Renders the window to a PNG file; the file is checked after the run to see that it is a
        // real PNG.
        EXPECT_TRUE(window().renderToPng(toolkit_test::outputPath("main_window_start.png")));
        toolbar().clickButton(kHome);
    });
    script([&] {
        EXPECT_TRUE(window().renderToPng(toolkit_test::outputPath("main_window_home.png")));
        choose(return_code::kQuit);
    });
    // Four tweets per page, so the rendered Home page has a fixed height.
    EXPECT_EQ(runSignedIn("TWEETS_PER_PAGE=4\n"), 0);
    EXPECT_TRUE(isPngFile(toolkit_test::outputPath("main_window_start.png")));
    EXPECT_TRUE(isPngFile(toolkit_test::outputPath("main_window_home.png")));
}

TEST_F(MainWindow, WithoutAnIconsFolderTheButtonsKeepLabelAndAction) {
    script([&] {
        // copyIcons is not called here, so there is no icons folder and no images.
        EXPECT_FALSE(toolbar().buttonShowsImage(kHome));
        EXPECT_EQ(toolbar().buttonLabel(kHome), "_Home");
        // The click is still taken when no image is shown.
        EXPECT_TRUE(toolbar().clickButton(kHome));
    });
    script([&] {
        EXPECT_EQ(timelineKind(), kTimelineHome);
        EXPECT_EQ(lampState(), "ok");
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn(), 0);
}

TEST_F(MainWindow, MenuStripWithCommandKeys) {
    script([&] {
        const std::vector<tk::Menu>& menus = window().menus();
        ASSERT_EQ(menus.size(), 3u);
        EXPECT_EQ(menus[0].title, "Project");
        EXPECT_EQ(menus[1].title, "Settings");
        EXPECT_EQ(menus[2].title, "Users");
        // Four entries: About, Keyboard, a separator, then Quit.
        ASSERT_EQ(menus[0].items.size(), 4u);
        EXPECT_EQ(menus[0].items[0].label, "About");
        EXPECT_EQ(menus[0].items[1].label, "Keyboard");
        EXPECT_TRUE(menus[0].items[2].separator);
        EXPECT_EQ(menus[0].items[3].label, "Quit");
        EXPECT_EQ(menus[1].items[0].label, "Appearance...");
        EXPECT_EQ(menus[1].items[1].label, "Programs...");
        // The Settings entries must keep return codes 5 and 6 under their new labels.
        EXPECT_EQ(menus[1].items[0].returnCode, 5) << "the codes stay under the new names";
        EXPECT_EQ(menus[1].items[1].returnCode, 6);
        EXPECT_EQ(menus[2].items[0].label, "Add User");
        EXPECT_EQ(menus[2].items[1].label, "Switch User...");
        EXPECT_EQ(window().menuShortcut(return_code::kAbout), "Ctrl+?");
        EXPECT_EQ(window().menuShortcut(return_code::kQuit), "Ctrl+Q");
        // An empty string means the entry has no shortcut.
        EXPECT_EQ(window().menuShortcut(return_code::kAddUser), "");
        EXPECT_EQ(window().identifier(), 0x5155494Cu);
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn(), 0);
}

TEST_F(MainWindow, AboutShowsARequesterOverTheWindow) {
    script([&] { choose(return_code::kAbout); });
    script([&] {
        tk::Requester* about = tk::Requester::current();
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->body().contents(), "Quillon");
        EXPECT_EQ(about->window().title(), "Quillon") << "the application's title";
        EXPECT_EQ(about->button().label(), "OK");
        // The main window sleeps while the requester is open; clicking OK wakes it again.
        EXPECT_TRUE(window().asleep());
        about->button().click();
    });
    script([&] {
        EXPECT_FALSE(window().asleep());
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn(), 0);
}

TEST_F(MainWindow, SettingsItemOpensTheToolkitSettingsWindow) {
    script([&] { choose(return_code::kToolkitSettings); });
    script([&] {
        tk::SettingsWindow& settings = shell().application->settingsWindow();
        EXPECT_TRUE(settings.isOpen());
        // The settings are cancelled and Quit is chosen in the same step, so no changes are saved.
        settings.cancel();
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn(), 0);
}

TEST_F(MainWindow, OpenUrlItemRunsTheLinkProgramWindowWhileTheMainWindowSleeps) {
    bool mainAsleep = false;
    std::vector<std::string> titles;
    script([&] { choose(return_code::kLinkProgram); });
    script([&] {
        mainAsleep = window().asleep();
        // Collects every open window's title and closes each one except the main window, which
        // ends the link program.
        for (tk::Window* open : tk::openWindows()) {
            titles.push_back(open->title());
            if (open != &window()) {
                open->requestClose();
            }
        }
    });
    script([&] {
        EXPECT_FALSE(window().asleep());
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn(), 0);
    EXPECT_TRUE(mainAsleep);
    // The main window is listed first, then the link program's window.
    EXPECT_EQ(titles, (std::vector<std::string>{"ann, Quillon V 4.4.2", "Program for links"}));
}

TEST_F(MainWindow, AScreenReaderNamesTheComposerTheToolbarAndTheStatusBar) {
    using toolkit_test::ReaderText;
    script([&] {
        EXPECT_EQ(toolkit_test::readerTextOf(composer()).name, "New tweet");
        EXPECT_EQ(toolkit_test::readerTextOf(lamp()), (ReaderText{"Connection lamp", "ok"}));
        EXPECT_EQ(toolkit_test::readerTextOf(gauge()).name, "Progress");
        // The message logged here becomes the status line's reader name, with "Status" as its
        // role.
        debugLog("Test", "Something happened", "", 0);
        EXPECT_EQ(toolkit_test::readerTextOf(statusLine()),
                  (ReaderText{"Something happened", "Status"}));
        const std::vector<ReaderText> buttons = toolkit_test::readerTextsOfButtons(toolbar());
        // Eight buttons, the same as the toolbar's ids.
        ASSERT_EQ(buttons.size(), 8u);
        EXPECT_EQ(buttons.front(), (ReaderText{"Send", "Send new tweet. Enter the text above."}));
        EXPECT_EQ(buttons.back(),
                  (ReaderText{"User", "Search for user. Enter search phrase above."}));
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn(), 0);
}

TEST_F(MainWindow, PlaceAndSizeAreRememberedUnderQuil) {
    const std::string file = configDir + "/Quillon/QUIL.ini";
    // Removing the file first means that anything found after the run was written by this run.
    std::filesystem::remove(file);
    script([&] { choose(return_code::kQuit); });
    EXPECT_EQ(runSignedIn(), 0);
    std::ifstream saved(file);
    std::stringstream contents;
    contents << saved.rdbuf();
    // The window's place is stored under the "QUIL=" key.
    EXPECT_NE(contents.str().find("QUIL="), std::string::npos) << contents.str();
}

TEST_F(MainWindow, SwitchUserLeavesTheLampWhileChoosingAndRetitles) {
    writeIcon("ACCOUNT=ann\n");
    writeAccounts(accountLine("ann") + accountLine("bob"));
    std::vector<std::string> lampsWhileChoosing;
    ::testing::internal::CaptureStdout();
    script([&] {
        // The lamp is set to Error before the switch; the choice dialog must leave it that way.
        lamp().setState(tk::Lamp::State::Error);
        choose(return_code::kSwitchUser);
    });
    script([&] {
        const UserSelectDialogParts& dialog = userSelectDialogParts();
        ASSERT_TRUE(dialog.window != nullptr && dialog.window->isOpen());
        lampsWhileChoosing.push_back(lampState());
        dialog.list->click(1);
        dialog.window->requestClose();
    });
    script([&] {
        EXPECT_EQ(window().title(), "bob, Quillon V 4.4.2");
        EXPECT_EQ(lampState(), "ok") << "bob's Home is loaded";
        EXPECT_NE(status(), "Connecting to twitter...");
        choose(return_code::kQuit);
    });
    EXPECT_EQ(run({"debug"}), 0);
    const std::string log = ::testing::internal::GetCapturedStdout();
    // The connecting message appears only once, at start. A switch loads bob's Home without
    // logging it again.
    const std::size_t startUp = log.find("Main: Connecting to twitter... ()");
    ASSERT_NE(startUp, std::string::npos);
    EXPECT_EQ(log.find("Main: Connecting to twitter... ()", startUp + 1), std::string::npos);
    EXPECT_EQ(lampsWhileChoosing, std::vector<std::string>{"error"});
}

TEST_F(MainWindow, AddUserConnectsWithTheLampAndStatusLine) {
    const SimAccount bob = sim().account("bob");
    std::string lampWhileAsking;
    ::testing::internal::CaptureStdout();
    script([&] { choose(return_code::kAddUser); });
    script([&] {
        const UserPwdDialogParts& dialog = userPwdDialogParts();
        ASSERT_TRUE(dialog.window != nullptr && dialog.window->isOpen());
        // While the dialog asks for the name and password, the lamp reads "receiving".
        lampWhileAsking = lampState();
        dialog.userName->type(bob.screenName);
        dialog.password->type(bob.password);
        dialog.ok->click();
    });
    script([&] {
        EXPECT_EQ(window().title(), "bob, Quillon V 4.4.2");
        EXPECT_EQ(lampState(), "ok");
        EXPECT_EQ(status(), "");
        choose(return_code::kQuit);
    });
    writeIcon("ACCOUNT=ann\n");
    writeAccounts(accountLine("ann"));
    EXPECT_EQ(run({"debug"}), 0);
    const std::string log = ::testing::internal::GetCapturedStdout();
    const std::size_t startUp = log.find("Main: Connecting to twitter... ()");
    ASSERT_NE(startUp, std::string::npos);
    // Unlike a switch, Add User logs the connecting message a second time.
    EXPECT_NE(log.find("Main: Connecting to twitter... ()", startUp + 1), std::string::npos)
        << "Add User connects with the message";
    EXPECT_EQ(lampWhileAsking, "receiving");
    // The stored accounts gain a line with bob's name and his token.
    EXPECT_NE(readAccounts().find("bob " + bob.token), std::string::npos);
}

// The token a request to `path` went out with last, or "(none)".
std::string lastToken(SimServer& server, const std::string& path) {
    // Every matching request overwrites the token, so the last request to `path` decides the
    // result.
    std::string token = "(none)";
    for (const LoggedRequest& request : loggedRequests(server)) {
        if (request.path == path) {
            token = oauthParameter(request.authorization, "oauth_token");
        }
    }
    return token;
}

// The Home path again, since this file's namespace does not have the live timeline test's
// constant.
constexpr const char* kHomePath = "/1.1/statuses/home_timeline.json";

// Add User that does not sign the new account in keeps the account that works: title,
// tokens, lamp and page; the status line says why, and nothing is stored.
TEST_F(MainWindow, AFailedOrCancelledSignInKeepsTheConnectedAccount) {
    struct Case {
        const char* name;
        const char* userName;  // nullptr: the dialog is closed as it opened
        const char* password;
    };
    const SimAccount ann = sim().account("ann");
    for (const Case& c : {Case{"wrong password", "bob", "not bob's password"},
                          Case{"dialog closed", nullptr, nullptr}}) {
        SCOPED_TRACE(c.name);
        std::vector<tk::Widget*> page;
        // Home is loaded first, so there is a page whose views can be compared afterwards.
        script([&] { toolbar().clickButton(kHome); });
        script([&] {
            // Copies the pointers to the views, so the later check shows the same objects and not
            // rebuilt ones.
            page = shell().parts.content->children();
            ASSERT_EQ(lampState(), "ok");
            choose(return_code::kAddUser);
        });
        script([&] {
            const UserPwdDialogParts& dialog = userPwdDialogParts();
            ASSERT_TRUE(dialog.window != nullptr && dialog.window->isOpen());
            if (c.userName == nullptr) {
                dialog.window->requestClose();
                // Returns with the dialog closed and nothing typed.
                return;
            }
            dialog.userName->type(c.userName);
            dialog.password->type(c.password);
            dialog.ok->click();
        });
        script([&] {
            // Without a password the sign-in asks once more; closed again, it gives up.
            if (c.userName == nullptr && userPwdDialogParts().window->isOpen()) {
                userPwdDialogParts().window->requestClose();
            }
        });
        script([&] {
            EXPECT_EQ(window().title(), "ann, Quillon V 4.4.2");
            EXPECT_EQ(lampState(), "ok");
            // Both a wrong password and a closed dialog end with the same status text.
            EXPECT_EQ(status(), "oAuth failed. Check username and password.");
            EXPECT_EQ(shell().parts.content->children(), page) << "the page stays";
            ASSERT_TRUE(sim().clearLog());
            toolbar().clickButton(kHome);
        });
        script([&] {
            EXPECT_EQ(lampState(), "ok") << status();
            choose(return_code::kQuit);
        });
        EXPECT_EQ(runSignedIn(), 0);
        // After the failed Add User, the Home request still goes out with ann's token.
        EXPECT_EQ(lastToken(sim(), kHomePath), ann.token) << "ann's requests go on working";
        // The accounts file still holds only ann, so nothing was stored for bob.
        EXPECT_EQ(readAccounts(), accountLine("ann"));
    }
}

// An account that Switch User or Add User connects opens on its own Home; the page of the
// account before never stays under the new title, even when the new Home cannot be loaded.
TEST_F(MainWindow, ANewlyConnectedAccountShowsItsHome) {
    struct Case {
        const char* name;
        bool add;
        bool homeFails;
    };
    const SimAccount bob = sim().account("bob");
    for (const Case& c : {Case{"switch", false, false}, Case{"add", true, false},
                          Case{"switch, Home refused", false, true}}) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh service, so an earlier case's fault and log are gone.
        ASSERT_TRUE(sim().reset());
        script([&] { toolbar().clickButton(kHome); });
        script([&] {
            ASSERT_GT(shell().parts.content->childCount(), 0u);
            ASSERT_TRUE(sim().clearLog());
            if (c.homeFails) {
                SimFault fault;
                fault.kind = "status";
                fault.status = 503;
                fault.path = kHomePath;
                // The 503 fault is set before the choice, so the first Home load as bob fails.
                ASSERT_TRUE(sim().injectFault(fault));
            }
            choose(c.add ? return_code::kAddUser : return_code::kSwitchUser);
        });
        script([&] {
            if (c.add) {
                const UserPwdDialogParts& dialog = userPwdDialogParts();
                ASSERT_TRUE(dialog.window != nullptr && dialog.window->isOpen());
                dialog.userName->type(bob.screenName);
                dialog.password->type(bob.password);
                dialog.ok->click();
            } else {
                const UserSelectDialogParts& dialog = userSelectDialogParts();
                ASSERT_TRUE(dialog.window != nullptr && dialog.window->isOpen());
                // Row 1 is bob, given the order of the accounts written for the switch cases.
                dialog.list->click(1);
                dialog.window->requestClose();
            }
        });
        script([&] {
            EXPECT_EQ(window().title(), "bob, Quillon V 4.4.2");
            EXPECT_EQ(timelineKind(), kTimelineHome);
            if (c.homeFails) {
                // The new account shows no views after the failed load, and ann's views were not
                // kept.
                EXPECT_EQ(shell().parts.content->childCount(), 0u) << "ann's page is gone";
                EXPECT_EQ(lampState(), "error");
            } else {
                EXPECT_GT(shell().parts.content->childCount(), 0u);
                EXPECT_EQ(lampState(), "ok");
                EXPECT_EQ(status(), "");
            }
            choose(return_code::kQuit);
        });
        writeIcon("ACCOUNT=ann\n");
        // For Add User only ann is stored beforehand, so bob is added. For a switch, bob is stored
        // already.
        writeAccounts(accountLine("ann") + (c.add ? "" : accountLine("bob")));
        EXPECT_EQ(run(), 0);
        // The last Home request was signed with bob's token, whether it loaded or failed.
        EXPECT_EQ(lastToken(sim(), kHomePath), bob.token);
    }
}

TEST_F(MainWindow, ReturnCodesArrivingInsideADialogAreDropped) {
    script([&] { choose(return_code::kSwitchUser); });
    script([&] {
        // Quit is pushed while the choice dialog is open; the main window must drop it once the
        // dialog closes.
        shell().application->pushReturnCode(return_code::kQuit);
        userSelectDialogParts().window->requestClose();
    });
    script([&] {
        EXPECT_TRUE(window().isOpen()) << "the Quit that came in the dialog was dropped";
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn(), 0);
}

TEST_F(MainWindow, PagingBeforeAnyTimelineAsksForOne) {
    // Home loads at start once an account is connected: this user gives the sign-in up.
    writeIcon("ACCOUNT=ann\n");
    // Closing the sign-in dialog gives up the sign-in. No account is connected and no timeline is
    // loaded.
    script([] {
        const UserPwdDialogParts& dialog = userPwdDialogParts();
        ASSERT_TRUE(dialog.window != nullptr && dialog.window->isOpen());
        dialog.window->requestClose();
    });
    for (int button : {kPrevious, kNext, kReload}) {
        // The button is captured by value because the step runs after the loop has moved on.
        script([&, button] {
            // The lamp is reset to Ok before each click, so the error seen comes from that click
            // alone.
            lamp().setState(tk::Lamp::State::Ok);
            toolbar().clickButton(button);
        });
        script([&] {
            EXPECT_EQ(status(), "Please select a timeline first");
            EXPECT_EQ(lampState(), "error");
        });
    }
    script([&] { choose(return_code::kQuit); });
    EXPECT_EQ(run(), 0);
}

TEST_F(MainWindow, ToolbarHooksLogAndLoadTheirTimelines) {
    ::testing::internal::CaptureStdout();
    script([&] { toolbar().clickButton(kHome); });
    script([&] {
        EXPECT_EQ(timelineKind(), kTimelineHome);
        EXPECT_EQ(lampState(), "ok");
        EXPECT_EQ(shell().parts.content->childCount(), 3u) << "three tweets a page";
        toolbar().clickButton(kNext);
    });
    script([&] { toolbar().clickButton(kReload); });
    script([&] { toolbar().clickButton(kPrevious); });
    script([&] { toolbar().clickButton(kMentions); });
    script([&] {
        EXPECT_EQ(timelineKind(), kTimelineMentions);
        choose(return_code::kQuit);
    });
    writeIcon("ACCOUNT=ann\nTWEETS_PER_PAGE=3\n");
    writeAccounts(accountLine("ann"));
    EXPECT_EQ(run({"debug"}), 0);
    const std::string log = ::testing::internal::GetCapturedStdout();
    std::size_t at = 0;
    for (const char* line :
         {"Main: Home pressed ()", "Main: Next pressed ()", "Main: Next done ()",
          "Main: Reload pressed ()", "Main: Previous pressed ()", "Main: Mentions pressed ()"}) {
        // The search starts from the last position found, so the lines must appear in this order.
        // A missing line leaves `at` unchanged, so the lines after it are still searched.
        const std::size_t found = log.find(line, at);
        EXPECT_NE(found, std::string::npos) << line;
        at = found == std::string::npos ? at : found;
    }
    // The count asked matches TWEETS_PER_PAGE=3 from the icon.
    EXPECT_EQ(lastQuery("/1.1/statuses/home_timeline.json", "count"), "3");
}

TEST_F(MainWindow, SearchesTakeTheComposerTextWithItsLineBreak) {
    struct Case {
        int button;
        int kind;
        const char* path;
    };
    for (const Case& c : {Case{kTweetSearch, kTimelineTweetSearch, "/1.1/search/tweets.json"},
                          Case{kUserSearch, kTimelineUserSearch, "/1.1/users/search.json"}}) {
        script([&] {
            // The line break must reach the search phrase and the query unchanged.
            composer().setContents("coffee\nharbour");
            toolbar().clickButton(c.button);
        });
        script([&] {
            EXPECT_EQ(timelineKind(), c.kind);
            ASSERT_NE(searchPhrase(), nullptr);
            EXPECT_STREQ(searchPhrase(), "coffee\nharbour");
            EXPECT_EQ(composer().contents(), "coffee\nharbour") << "the composer keeps it";
            choose(return_code::kQuit);
        });
        EXPECT_EQ(runSignedIn(), 0);
        EXPECT_EQ(lastQuery(c.path, "q"), "coffee\nharbour");
    }
}

TEST_F(MainWindow, TweetSearchWithAnEmptyComposerSearchesTheEmptyText) {
    script([&] { toolbar().clickButton(kTweetSearch); });
    script([&] {
        ASSERT_NE(searchPhrase(), nullptr);
        // An empty composer gives an empty phrase, not a null one.
        EXPECT_STREQ(searchPhrase(), "");
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn(), 0);
}

TEST_F(MainWindow, StatusLineShowsMessagesAsTheyAreAndTheGaugeFollowsProgress) {
    script([&] {
        EXPECT_EQ(gauge().maximum(), 100);
        // Format directives in the message are shown as plain text, not expanded.
        debugLog("Test", "100%s %n %d", "", 0);
        EXPECT_EQ(status(), "100%s %n %d");
        debugLog("Test", "", "", 0);
        EXPECT_EQ(status(), "");
        showProgress(42);
        EXPECT_EQ(gauge().value(), 42);
        // 250 is above the gauge's maximum of 100. value() is not checked here; shownValue() stays
        // at 100.
        showProgress(250);
        EXPECT_EQ(gauge().shownValue(), 100);
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn(), 0);
}

}  // namespace

namespace {

// Esc as the window system delivers it, to the window's focus.
void pressEscape(tk::Window& window) {
    // The key goes to the window's native handle, so the toolkit delivers it to whatever object
    // has focus.
    QTest::keyClick(window.qwidget()->windowHandle(), Qt::Key_Escape);
}

}  // namespace

TEST_F(MainWindow, EscapeOutsideTheComposerLeavesAStalledLoad) {
    SimFault stall;
    stall.kind = "stall_before";
    stall.path = "/1.1/statuses/home_timeline.json";
    // A 60-second stall before Home's answer keeps the load out while the next steps press Esc.
    stall.seconds = 60;
    ASSERT_TRUE(sim().injectFault(stall));
    std::size_t shownBefore = 0;
    script([&] {
        shownBefore = shell().parts.content->childCount();
        toolbar().clickButton(kHome);
    });
    // In the composer, Esc is the composer's: the load goes on.
    scriptAtOnce([&] {
        // With the composer active, Esc is handled by the composer, so the load stays in flight.
        window().setActiveObject(&composer());
        pressEscape(window());
        EXPECT_TRUE(timelineLoadInFlight());
        EXPECT_EQ(lampState(), "receiving");
    });
    scriptAtOnce([&] {
        // With no object active, Esc reaches the window and cancels the stalled load.
        window().setActiveObject(nullptr);
        pressEscape(window());
        EXPECT_FALSE(timelineLoadInFlight());
        EXPECT_EQ(status(), "Cancelled");
        // Cancelling is not an error, so the lamp does not show one.
        EXPECT_NE(lampState(), "error");
        EXPECT_EQ(shell().parts.content->childCount(), shownBefore) << "the page stays";
    });
    // Without the stall Home now comes.
    script([&] {
        // With the stall removed, the next Home click loads three views, the page size given to
        // runSignedIn.
        sim().clearFaults();
        toolbar().clickButton(kHome);
    });
    script([&] {
        EXPECT_EQ(shell().parts.content->childCount(), 3u);
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn("TWEETS_PER_PAGE=3\n"), 0);
}

// The sign-in's steps go out beside the window: while the service keeps the first one
// waiting, the window takes input, its toolbar rests, and Esc or Quit calls the sign-in off;
// the account that was connected stays.
TEST_F(MainWindow, AStalledSignInCanBeLeftWithEscOrQuit) {
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "Esc");
        SimFault stall;
        stall.kind = "stall_before";
        stall.path = "/oauth/request_token";
        // The stall holds the sign-in's first request for ten minutes, longer than the test waits.
        stall.seconds = 600;
        ASSERT_TRUE(sim().injectFault(stall));
        script([&] { choose(return_code::kAddUser); });
        scriptAtOnce([&] {
            // The sign-in is still waiting on the stalled request when this step runs.
            ASSERT_TRUE(signInInFlight());
            EXPECT_TRUE(toolbar().disabled()) << "the toolbar rests";
            composer().setContents("typed while it signs in");
            if (quit) {
                // Quit during the sign-in. The return ends this step, skipping the Esc below.
                choose(return_code::kQuit);
                return;
            }
            window().setActiveObject(nullptr);
            pressEscape(window());
        });
        if (!quit) {
            script([&] {
                EXPECT_FALSE(signInInFlight());
                EXPECT_EQ(status(), "Cancelled");
                EXPECT_EQ(window().title(), "ann, Quillon V 4.4.2");
                EXPECT_FALSE(toolbar().disabled());
                // Text typed while signing in stays in the composer after the cancel.
                EXPECT_EQ(composer().contents(), "typed while it signs in");
                choose(return_code::kQuit);
            });
        }
        // Without the call-off the program would wait the stall's ten minutes.
        EXPECT_EQ(runSignedIn(), 0);
        // The sign-in was called off, so no line for bob was stored.
        EXPECT_EQ(readAccounts().find("bob "), std::string::npos);
        // Cleared so the next case injects its own stall on a clean service.
        sim().clearFaults();
    }
}

TEST_F(MainWindow, QuittingDuringAStalledLoadDoesNotWaitForIt) {
    SimFault stall;
    stall.kind = "stall_before";
    stall.path = "/1.1/statuses/home_timeline.json";
    stall.seconds = 600;
    ASSERT_TRUE(sim().injectFault(stall));
    script([&] { toolbar().clickButton(kHome); });
    // Both steps run while Home's load is stalled: text is typed first, then Quit is chosen.
    scriptAtOnce([&] { composer().setContents("typed while it loads"); });
    scriptAtOnce([&] { choose(return_code::kQuit); });
    // Without the call-off the program would wait the stall's ten minutes, past the test's
    // time limit.
    EXPECT_EQ(runSignedIn(), 0);
}
