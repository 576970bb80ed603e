#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/start_up.h"
#include "platform/pens.h"
#include "tests/app/program_fixture.h"
#include "toolkit/button_bar.h"
#include "toolkit/colour.h"
#include "toolkit/editor.h"
#include "toolkit/gauge.h"
#include "toolkit/lamp.h"
#include "toolkit/text.h"
#include "toolkit/window.h"
#include "ui/composer.h"
#include "ui/composer_class.h"

namespace {

using toolbar_button::kSend;

TEST(ComposerGauge, LengthInPercentOf280RoundedDown) {
    struct Case {
        std::size_t length;
        unsigned gauge;
    };
    for (const Case& c : {Case{0, 0}, Case{2, 0}, Case{3, 1}, Case{140, 50}, Case{279, 99},
                          Case{280, 100}, Case{281, 100}, Case{560, 200}}) {
        EXPECT_EQ(composerGaugeValue(c.length), c.gauge) << c.length;
    }
}

TEST(ComposerRefusal, TooLongAndBlankTextsAreRefusedWithTheirReason) {
    ScopedEnvironmentVariable charset("Charset", nullptr);
    struct Case {
        std::string text;  // ISO-8859-1, the system character set of the C locale
        std::string reason;
    };
    const Case cases[] = {
        {std::string(280, 'a'), ""},
        {std::string(281, 'a'), "The tweet is 1 character too long."},
        {std::string(285, 'a'), "The tweet is 5 characters too long."},
        {std::string(280, '\xE9'), ""},
        {std::string(250, 'a') + " https://example.com/" + std::string(200, 'x'), ""},
        {"\n\n", "Nothing to send."},
        {"\t", "Nothing to send."},
        {" \xA0 \r\n", "Nothing to send."},
        {" x ", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sendRefusal(c.text), c.reason) << c.text.substr(0, 20);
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

// What the composer shows for its text: gauge, lamp, and the number left with its colour.
struct Shown {
    int gauge = -1;
    std::string lamp;
    std::string left;
    bool leftInErrorColour = false;
    bool changed = true;

    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << "gauge " << s.gauge << ", lamp " << s.lamp << ", left " << s.left
               << (s.leftInErrorColour ? " (error colour)" : "") << (s.changed ? ", changed" : "");
}

class Composer : public ProgramTest {
protected:
    static Shown shownNow() {
        const tk::Text& left = *runningMainWindow().charactersLeft;
        return {gauge().value(), lampState(), left.contents(),
                left.shownColour() == tk::kErrorColour, composer().changed()};
    }
};

// Typing to 279, 280 and 281 characters and on to twice the limit, then back: what the
// composer shows after every keystroke.
TEST_F(Composer, GaugeLampAndNumberLeftFollowTheLengthAroundTheLimit) {
    std::vector<Shown> seen;
    script([&] {
        seen.push_back(shownNow());
        composer().type(std::string(279, 'a'));
        seen.push_back(shownNow());
        composer().type("b");
        seen.push_back(shownNow());
        composer().type("c");
        seen.push_back(shownNow());
        composer().type(std::string(279, 'd'));
        seen.push_back(shownNow());
    });
    script([&] {
        // Replacing it with a text at the limit brings the lamp and the colour back.
        tk::Editor& editor = composer();
        editor.selectAll();
        editor.type(std::string(280, 'y'));
        seen.push_back(shownNow());
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn(), 0);
    // Before the first key the gauge shows the start's Home load, ended.
    const std::vector<Shown> expected = {
        {100, "ok", "280", false, false},    {99, "ok", "1", false, false},
        {100, "ok", "0", false, false},      {100, "error", "-1", true, false},
        {200, "error", "-280", true, false}, {100, "ok", "0", false, false},
    };
    EXPECT_EQ(seen, expected);
}

// Texts typed through the window, in UTF-8, gauged as the service counts them.
TEST_F(Composer, TextsInEveryScriptAreGaugedAsTheServiceCountsThem) {
    ScopedEnvironmentVariable charset("Charset", "UTF-8");
    std::string sixtyAccents;
    for (int i = 0; i < 60; ++i) {
        sixtyAccents += "\xC3\xA9";
    }
    std::string japanese;  // 47 hiragana "a"
    for (int i = 0; i < 47; ++i) {
        japanese += "\xE3\x81\x82";
    }
    const std::string family =
        "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
    std::string families;
    for (int i = 0; i < 140; ++i) {
        families += family;
    }
    struct Case {
        const char* what;
        std::string text;
        Shown shown;
    };
    const std::vector<Case> cases = {
        {"French",
         "\xC3\xA7"
         "a \xC3\xA9t\xC3\xA9 tr\xC3\xA8s r\xC3\xA9ussi: " +
             sixtyAccents,
         {28, "ok", "200", false, false}},
        {"French with decomposed accents",
         "e\xCC\x81t\xC3\xA9 d\xC3\xA9j\xC3\xA0" + sixtyAccents,
         {24, "ok", "212", false, false}},
        {"Japanese", japanese, {33, "ok", "186", false, false}},
        {"150 characters of English", std::string(150, 'e'), {53, "ok", "130", false, false}},
        {"emoji sequences",
         family + " \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD \xF0\x9F\x87\xAB\xF0\x9F\x87\xB7",
         {2, "ok", "272", false, false}},
        {"140 families", families, {100, "ok", "0", false, false}},
        {"140 families and a letter", families + "!", {100, "error", "-1", true, false}},
        {"a link",
         "See https://example.com/" + std::string(100, 'x'),
         {9, "ok", "253", false, false}},
    };
    std::vector<Shown> seen;
    for (const Case& c : cases) {
        script([&] {
            composer().selectAll();
            composer().type(c.text);
            seen.push_back(shownNow());
        });
    }
    script([&] { choose(return_code::kQuit); });
    EXPECT_EQ(runSignedIn(), 0);
    ASSERT_EQ(seen.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(seen[i], cases[i].shown) << cases[i].what;
    }
}

// Without a UTF-8 locale the composer's text is ISO-8859-1: a letter is still one character.
TEST_F(Composer, LatinOneTextsCountCharactersNotBytes) {
    ScopedEnvironmentVariable charset("Charset", "ISO-8859-1");
    std::vector<Shown> seen;
    script([&] {
        composer().type(std::string(280, '\xE9'));
        seen.push_back(shownNow());
        composer().type("\xE0");
        seen.push_back(shownNow());
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn(), 0);
    EXPECT_EQ(seen, (std::vector<Shown>{{100, "ok", "0", false, false},
                                        {100, "error", "-1", true, false}}));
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

// Texts the service would refuse are refused before any request, and stay for mending.
TEST_F(Composer, SendRefusesTooLongAndBlankTextsWithoutARequest) {
    ScopedEnvironmentVariable charset("Charset", "UTF-8");
    struct Case {
        const char* what;
        std::string text;
        std::string status;
    };
    std::string cjk;
    for (int i = 0; i < 140; ++i) {
        cjk += "\xE6\xBC\xA2";
    }
    const std::vector<Case> cases = {
        {"281 letters", std::string(281, 'a'), "The tweet is 1 character too long."},
        {"140 CJK and a letter", cjk + "a", "The tweet is 1 character too long."},
        {"285 letters", std::string(285, 'a'), "The tweet is 5 characters too long."},
        {"line breaks alone", "\n\n", "Nothing to send."},
        {"a tab alone", "\t", "Nothing to send."},
        {"blanks of every width", " \xC2\xA0\xE3\x80\x80\n", "Nothing to send."},
    };
    std::vector<std::string> statuses;
    std::vector<std::string> lamps;
    std::vector<std::string> sent;
    std::vector<std::string> kept;
    for (const Case& c : cases) {
        script([&] {
            composer().selectAll();
            composer().type(c.text);
            statusLine().setContents("before");
            sent.push_back(composer().contents());
            toolbar().clickButton(kSend);
        });
        script([&] {
            statuses.push_back(status());
            lamps.push_back(lampState());
            kept.push_back(composer().contents());
        });
    }
    script([&] { choose(return_code::kQuit); });
    EXPECT_EQ(runSignedIn(), 0);
    ASSERT_EQ(statuses.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(statuses[i], cases[i].status) << cases[i].what;
        EXPECT_EQ(lamps[i], "error") << cases[i].what;
        EXPECT_EQ(kept[i], sent[i]) << cases[i].what;
    }
    EXPECT_EQ(sim().requestLogText().find("statuses/update"), std::string::npos);
    EXPECT_TRUE(postedTexts().empty());
}

// At the limit the tweet goes, whatever it is made of.
TEST_F(Composer, TextsOfExactly280ArePosted) {
    ScopedEnvironmentVariable charset("Charset", "UTF-8");
    std::string cjk;
    for (int i = 0; i < 100; ++i) {
        cjk += "\xE6\xBC\xA2";
    }
    const std::string family =
        "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
    std::string families;
    for (int i = 0; i < 20; ++i) {
        families += family;
    }
    // 200 + 40 + 1 + 23 + 1 + 15 = 280
    const std::string mixed = cjk + families + " https://example.com/" + std::string(60, 'p') +
                              " " + std::string(15, 'z');
    const std::vector<std::string> texts = {std::string(280, 'a'), mixed};
    std::vector<std::string> statuses;
    for (const std::string& text : texts) {
        script([&] {
            composer().selectAll();
            composer().type(text);
            toolbar().clickButton(kSend);
        });
        script([&] { statuses.push_back(status()); });
    }
    script([&] { choose(return_code::kQuit); });
    EXPECT_EQ(runSignedIn(), 0);
    EXPECT_EQ(statuses, std::vector<std::string>(2, "Status updated"));
    EXPECT_EQ(postedTexts(), texts);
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
    // No page at start: the tweet texts would hold pens of their own.
    SimFault noPage;
    noPage.kind = "status";
    noPage.status = 500;
    noPage.path = "/1.1/statuses/home_timeline.json";
    ASSERT_TRUE(sim().injectFault(noPage));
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
