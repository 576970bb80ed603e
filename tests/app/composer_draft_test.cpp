#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include "app/account_dialogs.h"
#include "app/main_window.h"
#include "app/start_up.h"
#include "tests/app/program_fixture.h"
#include "toolkit/editor.h"
#include "toolkit/list.h"
#include "toolkit/text.h"
#include "toolkit/timers.h"
#include "toolkit/window.h"

namespace {

// The composer's draft file, in the working directory beside "keys.dat".
class ComposerDraft : public ProgramTest {
protected:
    static std::string draftFile() {
        std::ifstream in("drafts.dat", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static unsigned draftFileMode() {
        struct stat info {};
        return ::stat("drafts.dat", &info) == 0 ? info.st_mode & 07777 : 0;
    }
    static std::string charactersLeft() { return runningMainWindow().charactersLeft->contents(); }
};

TEST_F(ComposerDraft, WhatWasTypedComesBackAtTheNextStart) {
    ScopedEnvironmentVariable charset("Charset", "UTF-8");
    // Accents, a line break, an emoji and what looks like a character reference.
    const std::string typed = "caf\xC3\xA9 & &amp;\nsecond line \xF0\x9F\x91\x8D";
    script([&] {
        EXPECT_EQ(composer().contents(), "") << "no draft yet";
        composer().type(typed);
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn(), 0);
    EXPECT_EQ(draftFile(), "ann caf\xC3\xA9 & &amp;\\nsecond line \xF0\x9F\x91\x8D\n");
    EXPECT_EQ(draftFileMode(), 0600u);

    std::string shown;
    std::string left;
    script([&] {
        shown = composer().contents();
        left = charactersLeft();
        EXPECT_FALSE(composer().changed());
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn(), 0);
    EXPECT_EQ(shown, typed);
    EXPECT_EQ(left, "253") << "27 counted: 24 letters, blanks and the break, the emoji 2";
}

// Typing is on the disk a second after it changed, while the program runs: a program killed
// then brings it back at the next start.
TEST_F(ComposerDraft, AKilledProgramLosesAtMostTheLastSecondOfTyping) {
    using namespace std::chrono_literals;
    tk::useManualTimerClock(true);
    std::string atStart;
    std::string before;
    std::string after;
    std::string later;
    std::string leftAtKill;
    script([&] {
        atStart = draftFile();
        composer().type("First thoughts");
        tk::advanceTimerClock(999ms);
    });
    script([&] {
        before = draftFile();
        // More typing within the second: the save that is due takes it along.
        composer().type(", more");
        tk::advanceTimerClock(1ms);
    });
    script([&] {
        after = draftFile();
        composer().type(" and the last words");
        tk::advanceTimerClock(1s);
    });
    script([&] {
        later = draftFile();
        composer().type(" lost in the crash");
        // What the disk holds at this moment is all a killed program leaves.
        leftAtKill = draftFile();
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn(), 0);
    tk::useManualTimerClock(false);
    EXPECT_EQ(atStart, "");
    EXPECT_EQ(before, "") << "nothing before the second is up";
    EXPECT_EQ(after, "ann First thoughts, more\n");
    EXPECT_EQ(later, "ann First thoughts, more and the last words\n");
    EXPECT_EQ(draftFileMode(), 0600u);

    std::ofstream("drafts.dat", std::ios::binary | std::ios::trunc) << leftAtKill;
    std::string shown;
    script([&] {
        shown = composer().contents();
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn(), 0);
    EXPECT_EQ(shown, "First thoughts, more and the last words");
}

// The file is UTF-8 whatever the character set of the session that wrote it.
TEST_F(ComposerDraft, ADraftTypedInLatinOneComesBackInUtf8) {
    ScopedEnvironmentVariable charset("Charset", "ISO-8859-1");
    script([&] {
        composer().type(
            "Cr\xE8me br\xFBl\xE9"
            "e");
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn(), 0);
    EXPECT_EQ(draftFile(),
              "ann Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
              "e\n");

    charset.set("UTF-8");
    std::string shown;
    script([&] {
        shown = composer().contents();
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn(), 0);
    EXPECT_EQ(shown,
              "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
              "e");
}

TEST_F(ComposerDraft, EachAccountHasItsOwnDraft) {
    writeIcon("ACCOUNT=ann\n");
    writeAccounts(accountLine("ann") + accountLine("bob"));
    auto switchTo = [&](int row) {
        script([&] { choose(return_code::kSwitchUser); });
        script([row] {
            const UserSelectDialogParts& dialog = userSelectDialogParts();
            ASSERT_TRUE(dialog.window != nullptr && dialog.window->isOpen());
            dialog.list->click(row);
            dialog.window->requestClose();
        });
    };
    std::string bobAtFirst;
    std::string annAgain;
    std::string fileWhileBob;
    script([&] { composer().type("ann's words"); });
    switchTo(1);
    script([&] {
        EXPECT_EQ(window().title(), "bob, Quillon V 4.4.2");
        bobAtFirst = composer().contents();
        fileWhileBob = draftFile();
        composer().type("bob's words");
    });
    switchTo(0);
    script([&] {
        annAgain = composer().contents();
        EXPECT_EQ(charactersLeft(), "269");
        choose(return_code::kQuit);
    });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(fileWhileBob, "ann ann's words\n") << "saved as the account changed";
    EXPECT_EQ(bobAtFirst, "");
    EXPECT_EQ(annAgain, "ann's words");
    EXPECT_EQ(draftFile(), "ann ann's words\nbob bob's words\n");
}

TEST_F(ComposerDraft, AnEmptiedComposerLeavesNoDraft) {
    writeAccounts(accountLine("ann"));
    std::ofstream("drafts.dat") << "ann old words\nbob bob's words\n";
    script([&] {
        EXPECT_EQ(composer().contents(), "old words");
        composer().selectAll();
        EXPECT_TRUE(composer().cut());
        EXPECT_EQ(composer().contents(), "");
        choose(return_code::kQuit);
    });
    writeIcon("ACCOUNT=ann\n");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(draftFile(), "bob bob's words\n");
}

}  // namespace
