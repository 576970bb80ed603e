#pragma once

#include <memory>
#include <string>
#include <vector>

#include "connection/page_direction.h"
#include "tests/connection/connection_fixture.h"
#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/button_bar.h"
#include "toolkit/editor.h"
#include "toolkit/group.h"
#include "toolkit/lamp.h"
#include "toolkit/picture.h"
#include "toolkit/scroll_area.h"
#include "toolkit/text.h"
#include "toolkit/window.h"
#include "ui/shell.h"

class QWidget;

// The pieces of one tweet view, in the order the view holds them.
struct TweetParts {
    tk::Group* frame = nullptr;
    tk::ButtonBar* buttons = nullptr;
    tk::Text* nameLine = nullptr;
    tk::Button* replyLine = nullptr;  // "in reply to @name", only under a reply
    tk::Picture* authorPicture = nullptr;
    tk::Editor* text = nullptr;
    std::vector<tk::Picture*> photos;
    std::vector<tk::Widget*> photoRow;  // photos, then the spacer
};

// Buttons of a tweet view, by id.
inline constexpr int kFollowButton = 0;
inline constexpr int kUnfollowButton = 1;
inline constexpr int kRetweetButton = 2;
inline constexpr int kInfoButton = 3;
inline constexpr int kReplyButton = 4;
inline constexpr int kLikeButton = 5;
inline constexpr int kUnlikeButton = 6;
inline constexpr int kUndoRetweetButton = 7;
inline constexpr int kDeleteButton = 8;

// A timeline test against the local service, account ann selected: a shown window holding a
// scrolling content group (one spacer at start), a lamp and a status line, filled into the
// program shell with settings that point the cache into the working directory and the picture
// viewer and the web browser at a program that records its arguments.
class TimelineTest : public SignedInTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads another world (a JSON text) into the service and selects ann in it.
    void useWorld(const std::string& worldJson);
    void useWorldFile(const std::string& path);

    // Sets kind and phrase as the toolbar does and loads with the direction, then runs the
    // input pass that follows, as the toolbar's hook would return to the input loop.
    bool load(int kind, int direction = kFirstPage, const char* phrase = nullptr);

    std::vector<tk::Group*> tweetViews() const;
    // The user view above the tweets, or nullptr.
    tk::Group* userView() const;
    // The line of text above the views (a conversation's "Earlier tweets..."), or nullptr.
    tk::Text* leadingLine() const;
    static TweetParts parts(tk::Group& view);
    // The first tweet view whose text shows `part`, or nullptr.
    tk::Group* viewShowing(const std::string& part) const;
    static std::string shownText(const tk::Editor& editor);
    // The parts of the home page's view that shows `text`, under the name line `name` when
    // one is given; loads the home page first when no view is shown. Empty parts, and a test
    // failure, when no view matches.
    TweetParts homeView(const std::string& text, const std::string& name = "");

    // Input through the window, as the window system delivers it; each runs the input pass
    // that follows (deferred actions included). False when the target was not to be hit.
    bool clickButton(tk::ButtonBar& bar, int id);
    bool clickPicture(tk::Picture& picture);
    // Any other control: a click in its middle.
    bool click(tk::Widget& control);
    // Double-clicks the `offset`-th character of the first place where the editor shows
    // `shown`.
    bool doubleClickText(tk::Editor& editor, const std::string& shown, int offset);
    void processInput();
    // Scripted input that presses the button of that number in the next requester once it
    // shows (as a user answers a question), within 50 input passes.
    static void answerNextRequester(std::size_t button, int passesLeft = 50);

    tk::Lamp::State lampState() const { return lamp->state(); }

    // The arguments the recording program got (it writes after the record file's name), or
    // nothing when it did not run within `waitSeconds`. Removes the record.
    static std::vector<std::string> takeRecord(const std::string& record, double waitSeconds);
    // How long a test waits for a program started alongside (viewer, browser) to write its
    // record: a guard against a hang, not a measure.
    static constexpr double kProgramWait = 10;

    // Writes the window to test-output/<name>.png with the status line showing the last
    // message; returns the path.
    std::string renderWindow(const std::string& name);

    std::unique_ptr<tk::Application> app;
    tk::Window* window = nullptr;
    tk::ScrollArea* area = nullptr;
    tk::Group* content = nullptr;
    tk::Lamp* lamp = nullptr;
    tk::Text* statusLine = nullptr;
    std::unique_ptr<tk::EditorClass> editorClass;
    Shell filled;
    std::string cacheDir;
    std::string viewerRecord;
    std::string browserRecord;

private:
    bool clickAt(QWidget* widget, bool twice, int x = -1, int y = -1);
};
