/*
 * Checks where the program looks for its settings, accounts and drafts, and what it does when no
 * keyring answers. Each test writes the files for its case, queues scripted steps that check the
 * window, and then calls run(). The steps run one after the other, and the checks on files come
 * after run() returns. The table test clears the connection state and both account files at the
 * start of each case, so no case sees what the one before it left.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/main_window.h"
#include "connection/connection_state.h"
#include "tests/app/program_fixture.h"
#include "toolkit/button_bar.h"
#include "toolkit/editor.h"
#include "toolkit/group.h"
#include "toolkit/window.h"
#include "ui/shell.h"

namespace fs = std::filesystem;

namespace {

// Shared steps for tests that have to prove the account really connects, not just that a name
// shows up in the title.
class FilePlaces : public ProgramTest {
protected:
    // Home, as a user would press it, then Quit once the page is in: the page came, so the
    // token pair was right.
    void loadHomeThenQuit() {
        // The click gets a step of its own, so the checks below run only in the next step, once
        // the page has loaded.
        script([] { toolbar().clickButton(toolbar_button::kHome); });
        script([] {
            EXPECT_EQ(lampState(), "ok") << status();
            // More than one child in the content means tweets were shown, not just an empty or
            // error page.
            EXPECT_GT(shell().parts.content->childCount(), 1u);
            choose(return_code::kQuit);
        });
    }
};

// The config folder is moved into the work directory, and the settings there pick bob even though
// ann comes first in keys.dat, so the title proves the file was read.
TEST_F(FilePlaces, WithoutSettingsBesideTheProgramTheUsersSettingsAreRead) {
    ScopedEnvironmentVariable config("XDG_CONFIG_HOME", (workDir + "/config").c_str());
    fs::create_directories(workDir + "/config/Quillon");
    std::ofstream(workDir + "/config/Quillon/quillon.conf")
        << "ACCOUNT=bob\nTWEETS_PER_PAGE=3\nKEYRING=0\n";
    writeAccounts(accountLine("ann") + accountLine("bob"));
    script([&] {
        EXPECT_EQ(window().title(), "bob, Quillon V 4.4.2");
        EXPECT_EQ(shellSettings().tweetsPerPage, 3);
        choose(return_code::kQuit);
    });
    EXPECT_EQ(run(), 0);
}

// Each case sets up which keys.dat files exist, and the title shows which account connected.
TEST_F(FilePlaces, AccountsAreThoseOfTheWorkingDirectoryElseTheUsers) {
    struct Case {
        const char* what;
        const char* working;  // the account in keys.dat of the working directory, or none
        const char* users;    // the account in the user's data folder, or none
        const char* connected;
    };
    const Case cases[] = {
        {"only the user's", nullptr, "ann", "ann"},
        {"only the working directory's", "bob", nullptr, "bob"},
        {"both: the working directory's wins", "bob", "ann", "bob"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetConnectionState();
        fs::remove("keys.dat");
        fs::remove(userAccountFile());
        if (c.working != nullptr) {
            writeAccounts(accountLine(c.working));
        }
        if (c.users != nullptr) {
            writeAccounts(accountLine(c.users), userAccountFile());
        }
        // The settings name no account, so the connected account comes only from whichever
        // keys.dat was read.
        writeIcon("TWEETS_PER_PAGE=2\n");
        std::string title;
        // The title is saved in the first step and compared after run(), when the case's values
        // are in scope.
        script([&] { title = window().title(); });
        loadHomeThenQuit();
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(title, std::string(c.connected) + ", Quillon V 4.4.2");
        // keys.dat in the working directory exists after the run only if the case wrote one there.
        EXPECT_EQ(fs::exists("keys.dat"), c.working != nullptr) << "none is made in passing";
    }
}

// A program started in the home folder keeps its drafts with its accounts, not in the home
// folder.
TEST_F(FilePlaces, TheDraftsAreKeptBesideTheUsersAccounts) {
    // The account exists only in the user's data folder; the working directory has no keys.dat.
    writeAccounts(accountLine("ann"), userAccountFile());
    writeIcon("ACCOUNT=ann\n");
    script([&] {
        composer().type("Kept with the accounts");
        choose(return_code::kQuit);
    });
    EXPECT_EQ(run(), 0);
    // The drafts file is expected in the same folder as the user's keys.dat, with the file name
    // replaced.
    const std::string drafts = fs::path(userAccountFile()).replace_filename("drafts.dat");
    // Each draft line is the account name, then the typed text.
    EXPECT_EQ(readAccounts(drafts), "ann Kept with the accounts\n");
    EXPECT_FALSE(fs::exists("drafts.dat"));
    EXPECT_FALSE(fs::exists("keys.dat"));

    // A second run with the same files must show the saved draft in the composer again.
    std::string shown;
    script([&] {
        shown = composer().contents();
        choose(return_code::kQuit);
    });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(shown, "Kept with the accounts");
}

// KEYRING=1 asks for the keyring, but none answers, so startup should report this and keep going.
TEST_F(FilePlaces, WithoutAKeyringTheSecretsStayInTheFileAndTheStatusLineSaysSo) {
    // The fixture's session bus is not there: no Secret Service answers.
    writeIcon("ACCOUNT=ann\nKEYRING=1\n");
    writeAccounts(accountLine("ann"));
    script([&] {
        EXPECT_EQ(window().title(), "ann, Quillon V 4.4.2");
        EXPECT_EQ(lampState(), "ok");
        EXPECT_EQ(status(), "No keyring available: token secrets stay in keys.dat");
    });
    loadHomeThenQuit();
    EXPECT_EQ(run(), 0);
    // The accounts file must be byte for byte what the test wrote, with no secret moved out or
    // rewritten.
    EXPECT_EQ(readAccounts(), accountLine("ann")) << "the file is as it was";
}

}  // namespace
