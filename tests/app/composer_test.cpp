#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "platform/pens.h"
#include "tests/app/program_fixture.h"
#include "toolkit/button_bar.h"
#include "toolkit/editor.h"
#include "toolkit/gauge.h"
#include "toolkit/lamp.h"
#include "toolkit/text.h"
#include "toolkit/window.h"
#include "ui/composer.h"
#include "ui/composer_class.h"

namespace {

using Composer = ProgramTest;
using toolbar_button::kSend;

TEST(ComposerGauge, LengthInPercentOf140RoundedDown) {
    struct Case {
        unsigned long length;
        unsigned gauge;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{70, 50}, Case{139, 99},
                          Case{140, 100}, Case{141, 100}, Case{280, 200}}) {
        EXPECT_EQ(composerGaugeValue(c.length), c.gauge) << c.length;
    }
}

TEST(ComposerErrors, TheTableOfMessages) {
    EXPECT_STREQ(editorErrorMessage(1), "\033cThe clipboard is empty.");
    EXPECT_STREQ(editorErrorMessage(9),
                 "There is not enough memory\nto keep the undo buffer.\n\nThe undobuffer is lost.");
    EXPECT_STREQ(editorErrorMessage(12), "Your bookmark has unfortunately been lost.");
    for (int none : {0, 3, 4, 6, 10, 13, -1}) {
        EXPECT_EQ(editorErrorMessage(none), nullptr) << none;
    }
}

// Typing to 139, 140 and 141 bytes and back: gauge and lamp after every keystroke.
TEST_F(Composer, GaugeAndLampFollowTheLengthAroundTheLimit) {
    struct Seen {
        int gauge;
        std::string lamp;
        bool changed;
    };
    std::vector<Seen> seen;
    auto record = [&] { seen.push_back({gauge().value(), lampState(), composer().changed()}); };
    script([&] {
        composer().type(std::string(139, 'a'));
        record();
        composer().type("b");
        record();
        composer().type("c");
        record();
        composer().type(std::string(139, 'd'));
        record();
    });
    script([&] {
        // Deleting the last character brings the lamp back to ok.
        composer().setContents(std::string(141, 'x'));
        composer().type("");
        tk::Editor& editor = composer();
        editor.selectAll();
        editor.type(std::string(140, 'y'));
        record();
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn(), 0);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].gauge, 99);
    EXPECT_EQ(seen[0].lamp, "ok");
    EXPECT_EQ(seen[1].gauge, 100);
    EXPECT_EQ(seen[1].lamp, "ok");
    EXPECT_EQ(seen[2].gauge, 100);
    EXPECT_EQ(seen[2].lamp, "error");
    EXPECT_EQ(seen[3].gauge, 200) << "280 bytes";
    EXPECT_EQ(seen[3].lamp, "error");
    EXPECT_EQ(seen[4].lamp, "ok");
    for (const Seen& s : seen) {
        EXPECT_FALSE(s.changed) << "the hook clears the changed flag";
    }
}

TEST_F(Composer, LengthCountsBytesOfTheSystemCharacterSet) {
    ScopedEnvironmentVariable charset("Charset", "UTF-8");
    std::string lamp71;
    std::string lamp70;
    script([&] {
        // 70 two-byte letters: 140 bytes, then one more is 142.
        std::string text;
        for (int i = 0; i < 70; ++i) {
            text += "\xC3\xA9";
        }
        composer().type(text);
        lamp70 = lampState();
        composer().type("\xC3\xA9");
        lamp71 = lampState();
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn(), 0);
    EXPECT_EQ(lamp70, "ok");
    EXPECT_EQ(lamp71, "error");
}

TEST_F(Composer, SendPostsTheTextAndKeepsIt) {
    script([&] {
        composer().type("Fresh bread at the harbour market");
        toolbar().clickButton(kSend);
    });
    script([&] {
        EXPECT_EQ(status(), "Status updated");
        EXPECT_EQ(lampState(), "ok");
        EXPECT_EQ(composer().contents(), "Fresh bread at the harbour market");
        // The same text again is refused by the service as a duplicate.
        toolbar().clickButton(kSend);
    });
    script([&] {
        EXPECT_EQ(status(), "Error updating status: Status is a duplicate.");
        EXPECT_EQ(lampState(), "error");
        EXPECT_EQ(composer().contents(), "Fresh bread at the harbour market");
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn(), 0);
    EXPECT_EQ(postedTexts(), std::vector<std::string>{"Fresh bread at the harbour market"});
}

TEST_F(Composer, EmptyComposerSendsNothingAndLeavesStatusAndLamp) {
    script([&] {
        statusLine().setContents("unchanged");
        lamp().setState(tk::Lamp::State::Error);
        toolbar().clickButton(kSend);
    });
    script([&] {
        EXPECT_EQ(status(), "unchanged");
        EXPECT_EQ(lampState(), "error");
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn(), 0);
    EXPECT_TRUE(postedTexts().empty());
}

TEST_F(Composer, LineBreaksAloneAreSent) {
    script([&] {
        composer().type("\n\n");
        toolbar().clickButton(kSend);
    });
    script([&] {
        EXPECT_NE(status(), "") << "sent: the service's answer decides";
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn(), 0);
    const std::string requests = sim().requestLogText();
    EXPECT_NE(requests.find("statuses/update"), std::string::npos);
}

TEST_F(Composer, EditorErrorsShowErrorOnTheStatusLine) {
    script([&] {
        lamp().setState(tk::Lamp::State::Ok);
        composer().undo();  // nothing to undo
    });
    script([&] {
        EXPECT_EQ(status(), "Error");
        EXPECT_EQ(lampState(), "ok") << "the lamp stays";
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn(), 0);
}

TEST_F(Composer, PensAreHeldWhileShownAndTheColourMapIsTheTable) {
    std::size_t pensWhileShown = 0;
    script([&] {
        pensWhileShown = platform::pensInUse();
        ASSERT_TRUE(composer().colourMap().has_value());
        EXPECT_EQ((*composer().colourMap())[7], (tk::Rgb{255, 0, 255}));
        composer().setContents("\033p[7]magenta");
        EXPECT_EQ(composer().shownStyle(0, 0).colour, (tk::Rgb{255, 0, 255}));
        window().close();
        EXPECT_FALSE(composer().colourMap().has_value()) << "cleared on clean-up";
        EXPECT_EQ(platform::pensInUse(), pensWhileShown - 8);
        window().open();
        EXPECT_EQ(platform::pensInUse(), pensWhileShown);
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn(), 0);
    EXPECT_GE(pensWhileShown, 8u);
    EXPECT_EQ(platform::pensInUse(), 0u);
}

}  // namespace
