// The program with the keyboard alone: keys typed into the main window as the window system
// delivers them, one scripted step after the other (each waits for the page, the pictures
// and the answers its keys asked for).
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/api_client.h"
#include "app/keyboard.h"
#include "app/main_window.h"
#include "app/start_up.h"
#include "tests/app/program_fixture.h"
#include "toolkit/button.h"
#include "toolkit/button_bar.h"
#include "toolkit/editor.h"
#include "toolkit/group.h"
#include "toolkit/requester.h"
#include "toolkit/scroll_area.h"
#include "toolkit/text.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"
#include "ui/shell.h"
#include "ui/timeline_selection.h"
#include "ui/timeline_view.h"
#include "ui/tweet_selection.h"
#include "ui/view_state.h"

namespace {

using toolbar_button::kHome;
using toolbar_button::kSend;

// Adds a key helper to the program fixture; the keys reach the main window's QWindow, not a
// widget.
class Keyboard : public ProgramTest {
protected:
    // A key typed into the main window.
    static void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Sending the click to the native window handle sends it through the window's own key
        // handling, the same way a real key press arrives.
        QTest::keyClick(window().qwidget()->windowHandle(), key, modifiers);
    }
};

// The paths of the API requests since the log was cleared, oldest first.
std::vector<std::string> apiPaths(SimServer& sim) {
    std::vector<std::string> paths;
    for (const LoggedRequest& request : loggedRequests(sim)) {
        // rfind with position 0 only matches at the start, so this is a prefix test.
        if (request.path.rfind("/1.1/", 0) == 0) {
            paths.push_back(request.path);
        }
    }
    return paths;
}

// Gives the position of the selected tweet among the tweets shown, or -1 if no shown tweet has the
// selected index; for example, with indexes 4, 5, 6 shown and 5 selected, it returns 1.
int selectedPlace() {
    const std::vector<ShownTweet>& shown = viewState().shownTweets;
    for (std::size_t k = 0; k < shown.size(); ++k) {
        if (shown[k].index == viewState().selectedTweet) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

// Checks that Tab, n and Esc move the focus between the composer and the toolbar without typing
// into the tweet.
TEST_F(Keyboard, TabLeavesTheComposerForTheToolbarAndEscAndNComeAndGo) {
    script([&] {
        window().setActiveObject(&composer());
        composer().type("Hello");
        type(Qt::Key_Tab);
        EXPECT_EQ(composer().contents(), "Hello") << "no tab typed into the tweet";
        EXPECT_EQ(window().activeObject(), &toolbar()) << "the toolbar's first button";
        type(Qt::Key_Tab);
        EXPECT_EQ(window().activeObject(), &toolbar()) << "and the next";
        // With the toolbar focused, n moves focus to the composer and types nothing.
        type(Qt::Key_N);
        EXPECT_EQ(window().activeObject(), &composer());
        EXPECT_EQ(composer().contents(), "Hello") << "n outside the composer types nothing";
        type(Qt::Key_Escape);
        EXPECT_NE(window().activeObject(), &composer());
        // After Esc the composer no longer has focus, so j is read as a command and does not type
        // into the tweet.
        type(Qt::Key_J);
        EXPECT_EQ(composer().contents(), "Hello");
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn(), 0);
}

// Walks the selection with j, k and the arrow keys, then checks the page keys against the timeline
// area's scroll position.
TEST_F(Keyboard, JAndKSelectTheTweetsAndThePageKeysScroll) {
    script([&] { toolbar().clickButton(kHome); });
    script([&] {
        window().setActiveObject(nullptr);
        EXPECT_EQ(selectedPlace(), -1) << "nothing is selected after a load";
        // With nothing selected, k has nothing to go back to, so the selection stays at -1.
        type(Qt::Key_K);
        EXPECT_EQ(selectedPlace(), -1);
        // Trace: j from nothing selects 0, j goes to 1, Down to 2, k back to 1, Down to 2, Up to
        // 1.
        const std::vector<int> expected = {0, 1, 2, 1, 2, 1};
        const Qt::Key keys[] = {Qt::Key_J, Qt::Key_J,    Qt::Key_Down,
                                Qt::Key_K, Qt::Key_Down, Qt::Key_Up};
        std::vector<int> seen;
        for (const Qt::Key key : keys) {
            type(key);
            seen.push_back(selectedPlace());
        }
        EXPECT_EQ(seen, expected);
        // The loop ended on place 1, so that frame alone must be highlighted.
        const std::vector<ShownTweet>& shown = viewState().shownTweets;
        for (std::size_t k = 0; k < shown.size(); ++k) {
            EXPECT_EQ(shown[k].frame->highlighted(), k == 1u) << k;
        }
        tk::ScrollArea& area = *runningMainWindow().timelineArea;
        type(Qt::Key_End);
        // The End position is the upper bound that the PageDown check below uses.
        const int end = area.scrollPosition();
        EXPECT_GT(end, 0);
        type(Qt::Key_Home);
        EXPECT_EQ(area.scrollPosition(), 0);
        type(Qt::Key_PageDown);
        EXPECT_GT(area.scrollPosition(), 0);
        EXPECT_LE(area.scrollPosition(), end);
        type(Qt::Key_PageUp);
        EXPECT_EQ(area.scrollPosition(), 0);
        // The last tweet is scrolled into sight when it is selected.
        while (selectNextTweet()) {
        }
        EXPECT_GT(area.scrollPosition(), 0);
        EXPECT_TRUE(window().renderToPng(toolkit_test::outputPath("keyboard_selection.png")));
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn("TWEETS_PER_PAGE=8\n"), 0);
}

// Each step clears the service log just before its key, so the next step sees only the requests
// that key caused.
TEST_F(Keyboard, TheKeysActOnTheSelectedTweet) {
    script([&] { toolbar().clickButton(kHome); });
    script([&] {
        window().setActiveObject(nullptr);
        type(Qt::Key_J);
        // j selects the first tweet, so f and t act on it.
        ASSERT_TRUE(sim().clearLog());
        type(Qt::Key_F);
    });
    script([&] {
        EXPECT_EQ(apiPaths(sim()), std::vector<std::string>{"/1.1/favorites/create.json"});
        EXPECT_EQ(status(), "Like ok");
        EXPECT_TRUE(selectedTweet()->liked);
        ASSERT_TRUE(sim().clearLog());
        type(Qt::Key_F);
    });
    script([&] {
        EXPECT_EQ(apiPaths(sim()), std::vector<std::string>{"/1.1/favorites/destroy.json"});
        EXPECT_FALSE(selectedTweet()->liked);
        ASSERT_TRUE(sim().clearLog());
        type(Qt::Key_T);
    });
    script([&] {
        ASSERT_EQ(apiPaths(sim()).size(), 1u);
        // The retweet path carries the tweet id after the prefix, so only the prefix is compared.
        EXPECT_EQ(apiPaths(sim())[0].rfind("/1.1/statuses/retweet/", 0), 0u);
        EXPECT_TRUE(selectedTweet()->retweeted);
        ASSERT_TRUE(sim().clearLog());
        type(Qt::Key_T);
    });
    script([&] {
        ASSERT_EQ(apiPaths(sim()).size(), 1u);
        EXPECT_EQ(apiPaths(sim())[0].rfind("/1.1/statuses/unretweet/", 0), 0u);
        EXPECT_EQ(status(), "Undo retweet ok");
        EXPECT_FALSE(selectedTweet()->retweeted);
        // The conversation of the tweet, then its author's timeline.
        type(Qt::Key_C);
    });
    script([&] {
        EXPECT_EQ(timelineKind(), kTimelineConversation);
        EXPECT_FALSE(viewState().shownTweets.empty());
        ASSERT_TRUE(sim().clearLog());
        // Period reloads the current timeline, so it stays a conversation but makes new API
        // requests.
        type(Qt::Key_Period);
    });
    script([&] {
        EXPECT_EQ(timelineKind(), kTimelineConversation) << "reloaded";
        EXPECT_FALSE(apiPaths(sim()).empty());
        // j selects a tweet in the conversation, and Return opens its author's timeline, which
        // sets a search phrase.
        type(Qt::Key_J);
        type(Qt::Key_Return);
    });
    script([&] {
        EXPECT_EQ(timelineKind(), kTimelineUser);
        EXPECT_NE(searchPhrase(), nullptr);
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn("TWEETS_PER_PAGE=4\n"), 0);
}

// Delete must do nothing on another user's tweet and ask first on ann's own.
TEST_F(Keyboard, DeleteAsksAndReturnDeletesTheOwnTweet) {
    std::string deleted;
    script([&] { toolbar().clickButton(kHome); });
    script([&] {
        window().setActiveObject(nullptr);
        // ann's tweets only: Delete means nothing on another's.
        type(Qt::Key_J);
        // The first tweet belongs to someone else, so Delete should open no requester.
        ASSERT_FALSE(selectedTweet()->own);
        type(Qt::Key_Delete);
        EXPECT_EQ(tk::Requester::current(), nullptr);
        // The ASSERT stops the test if the page holds none of ann's tweets.
        while (!selectedTweet()->own) {
            ASSERT_TRUE(selectNextTweet());
        }
        // The id is saved before the delete, because the tweet then leaves the shown list and the
        // service's record is checked after run().
        deleted = selectedTweet()->tweetId;
        type(Qt::Key_Delete);
    });
    script([&] {
        tk::Requester* asked = tk::Requester::current();
        ASSERT_NE(asked, nullptr);
        EXPECT_EQ(asked->body().shownText(), "Delete this tweet?");
        // Return goes to the requester's own window, so it confirms the dialog and not the main
        // window.
        QTest::keyClick(asked->window().qwidget()->windowHandle(), Qt::Key_Return);
    });
    script([&] {
        EXPECT_EQ(status(), "Delete ok");
        for (const ShownTweet& shown : viewState().shownTweets) {
            EXPECT_NE(shown.tweetId, deleted);
        }
        EXPECT_NE(selectedTweet(), nullptr) << "the next tweet takes its place";
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn("TWEETS_PER_PAGE=5\n"), 0);
    const rapidjson::Document state = sim().worldState();
    ASSERT_EQ(state["destroyed"].Size(), 1u);
    EXPECT_EQ(state["destroyed"][0].GetString(), deleted);
}

// Checks that r starts a reply bound to the selected tweet, Esc drops it, and a second send after
// the reply is done goes out as a plain tweet.
TEST_F(Keyboard, RRepliesAndEscGivesTheReplyUp) {
    std::string answered;
    script([&] { toolbar().clickButton(kHome); });
    script([&] {
        window().setActiveObject(nullptr);
        type(Qt::Key_J);
        // The reply is expected to refer to shownId, which is what in_reply_to_status_id is
        // compared with below.
        answered = selectedTweet()->shownId;
        type(Qt::Key_R);
        EXPECT_EQ(window().activeObject(), &composer());
        const MainWindowParts& parts = runningMainWindow();
        EXPECT_FALSE(parts.replyBar->hidden());
        EXPECT_EQ(parts.replyLine->contents(),
                  std::string("Replying to @") + selectedTweet()->writerName);
        // Esc gives the reply up and leaves the composer.
        type(Qt::Key_Escape);
        EXPECT_TRUE(parts.replyBar->hidden());
        EXPECT_NE(window().activeObject(), &composer());
        // A new r brings the reply back for the same selected tweet before the text is typed.
        type(Qt::Key_R);
        composer().type("Sounds good");
        EXPECT_TRUE(window().renderToPng(toolkit_test::outputPath("keyboard_reply.png")));
        toolbar().clickButton(kSend);
    });
    script([&] {
        EXPECT_EQ(status(), "Status updated");
        // The composer keeps its text after the send, but the reply bar is gone, so the next send
        // is not a reply.
        EXPECT_TRUE(runningMainWindow().replyBar->hidden()) << "the reply is done";
        EXPECT_EQ(composer().contents(), "Sounds good");
        EXPECT_EQ(lastQuery("/1.1/statuses/update.json", "in_reply_to_status_id"), answered);
        EXPECT_EQ(lastQuery("/1.1/statuses/update.json", "auto_populate_reply_metadata"), "true");
        // Sent again, it is a tweet of its own.
        toolbar().clickButton(kSend);
    });
    script([&] {
        EXPECT_EQ(status(), "Status updated");
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn("TWEETS_PER_PAGE=3\n"), 0);
    const rapidjson::Document state = sim().worldState();
    ASSERT_EQ(state["posted"].Size(), 2u);
    // The service's stored text starts with the mention, while the composer held only the typed
    // words.
    EXPECT_STREQ(state["posted"][0]["text"].GetString(), "@bob Sounds good");
    EXPECT_STREQ(state["posted"][0]["in_reply_to"].GetString(), answered.c_str());
    EXPECT_STREQ(state["posted"][1]["text"].GetString(), "Sounds good");
    EXPECT_FALSE(state["posted"][1].HasMember("in_reply_to"));
}

// Deletes the target from another client just before the send, so the service refuses the reply.
TEST_F(Keyboard, AReplyToATweetDeletedMeanwhileShowsTheRefusalAndStaysAReply) {
    script([&] { toolbar().clickButton(kHome); });
    script([&] {
        window().setActiveObject(nullptr);
        type(Qt::Key_J);
        while (!selectedTweet()->own) {
            ASSERT_TRUE(selectNextTweet());
        }
        type(Qt::Key_R);
        composer().type("Was it you?");
        // Deleted elsewhere before the reply goes out.
        ApiClient elsewhere;
        signAs(elsewhere, sim(), "ann");
        ASSERT_TRUE(elsewhere.postDestroy(selectedTweet()->shownId));
        toolbar().clickButton(kSend);
    });
    script([&] {
        EXPECT_EQ(status(),
                  "Error updating status: You attempted to reply to a Tweet that is deleted or "
                  "not visible to you.");
        EXPECT_EQ(lampState(), "error");
        // After the refusal the reply state stays, so the user can retry or cancel.
        EXPECT_FALSE(runningMainWindow().replyBar->hidden()) << "still a reply";
        // Cancel ends it.
        runningMainWindow().replyCancel->click();
        EXPECT_TRUE(runningMainWindow().replyBar->hidden());
        choose(return_code::kQuit);
    });
    EXPECT_EQ(runSignedIn("TWEETS_PER_PAGE=5\n"), 0);
    // The refused reply and nothing else was sent, so the service holds no posted text.
    EXPECT_TRUE(postedTexts().empty());
}

// The Keyboard menu entry must show the full help text, and each listed key label must appear in
// it.
TEST_F(Keyboard, TheProjectMenuListsTheKeys) {
    script([&] { choose(return_code::kKeyboard); });
    script([&] {
        tk::Requester* shown = tk::Requester::current();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->window().title(), "Keyboard");
        EXPECT_EQ(shown->body().shownText(), keyboardHelpText());
        for (const char* key : {"j or Down", "k or Up", "r:", "t:", "f:", "i or Return",
                                "c:", "o:", "Delete:", "n:", ".:", "Page Down"}) {
            EXPECT_NE(shown->body().shownText().find(key), std::string::npos) << key;
        }
        // The requester's button closes it, and quitting waits for the next step.
        shown->button().click();
    });
    script([&] { choose(return_code::kQuit); });
    EXPECT_EQ(runSignedIn(), 0);
}

}  // namespace
