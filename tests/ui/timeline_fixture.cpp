/*
 * Sets up and drives the timeline tests. SetUp gives each test its own cache folder, settings
 * folder and record files. It then builds a shown window whose scrolling content group starts with
 * one spacer, with a lamp and a status line beneath, and hands these parts to the program shell.
 * TearDown undoes the shell steps before the application and the signed-in base go. The query
 * helpers find tweet views, the user view and the leading line by the position and frame of the
 * content group's children, and parts() splits one view into its controls. The click helpers run
 * input passes, scroll the target into view, send real mouse events through the window's handle
 * and then run the passes that follow.
 */
#include "tests/ui/timeline_fixture.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QSettings>
#include <QString>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "connection/connection_state.h"
#include "platform/desktop_programs.h"
#include "tests/toolkit/toolkit_test_support.h"
#include "text/link_table.h"
#include "toolkit/group_frame.h"
#include "toolkit/requester.h"
#include "toolkit/spacer.h"
#include "toolkit/toolkit.h"
#include "ui/timeline_selection.h"
#include "ui/timeline_view.h"

namespace fs = std::filesystem;

namespace {

// The member as a group, or nullptr when it is another control (the spacer at start).
tk::Group* asGroup(tk::Widget* member) {
    // Tells a group from other controls by its Qt widget being a GroupFrame; the static_cast to
    // tk::Group is taken only after that check passes.
    return dynamic_cast<tk::detail::GroupFrame*>(member->qwidget()) != nullptr
               ? static_cast<tk::Group*>(member)
               : nullptr;
}

// What the status line shows of a recorded line "name: message (value)".
std::string messageOf(const std::string& line) {
    const std::size_t start = line.find(": ");
    const std::size_t end = line.rfind(" (");
    // Returns the line unchanged when either marker is missing or the last " (" falls before the
    // message starts.
    if (start == std::string::npos || end == std::string::npos || end < start + 2) {
        return line;
    }
    // rfind takes the last " (", so brackets inside the message stay in it. For "Main: hello (3)",
    // start is 4 and end is 11, so substr(6, 5) gives "hello". For "Main:  ()", start is 4 and end
    // is 6, which gives the empty string.
    return line.substr(start + 2, end - start - 2);
}

}  // namespace

void TimelineTest::SetUp() {
    SignedInTest::SetUp();
    // After a fatal failure in the base, app stays null, so TearDown skips the shell steps.
    if (HasFatalFailure()) {
        return;
    }
    cacheDir = workDir + "/cache/";
    // Without an error_code argument, create_directory throws if the folder cannot be made.
    fs::create_directory(cacheDir);
    viewerRecord = workDir + "/viewer.record";
    browserRecord = workDir + "/browser.record";
    // Settings of this test alone: test programs running side by side share the build
    // tree's settings folder, and each points the browser at its own record.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString(workDir + "/config"));
    // The link program is the recording command followed by the browser record's path, so a link
    // opened during a test leaves its arguments in browserRecord for takeRecord.
    platform::setLinkProgram(std::string(RECORD_ARGUMENTS) + " " + browserRecord);
    // The tweet views read their button images from "icons" in the working directory.
    const fs::path icons = fs::path(QUILLON_SOURCE_DIR) / "icons";
    // Skipped when the source tree has no icons folder.
    if (fs::is_directory(icons)) {
        fs::copy(icons, fs::path(workDir) / "icons");
    }
    forgetDisplayLinks();

    app = std::make_unique<tk::Application>();
    // adopt takes ownership of the window; the fixture keeps only a raw pointer, which holds until
    // app is reset in TearDown.
    window = &app->adopt(std::make_unique<tk::Window>());
    window->setTitle("ann, Quillon V 4.4.2");
    tk::Group& root = window->setRoot(std::make_unique<tk::Group>());
    tk::Group& timeline = root.addNew<tk::Group>(tk::Orientation::Horizontal);
    timeline.setWeight(100);
    area = &timeline.addNew<tk::ScrollArea>();
    content = &area->content().addNew<tk::Group>();
    // This spacer is the content before any load; the no-kind test expects exactly this one child
    // to remain.
    content->addNew<tk::Spacer>();
    tk::Group& status = root.addNew<tk::Group>(tk::Orientation::Horizontal);
    status.setFrame(tk::Frame::Group);
    lamp = &status.addNew<tk::Lamp>();
    statusLine = &status.addNew<tk::Text>("   ");
    statusLine->setFrame(tk::Frame::Text);
    statusLine->setWeight(1);
    window->setWidth(640);
    window->open();
    // Resized to 900 high on the Qt widget after opening; the scrolling test relies on a page of
    // eight views being taller than this window.
    window->qwidget()->resize(640, 900);

    // The composer's colour table, set as each editor comes on the screen.
    tk::EditorHooks hooks;
    // The lambda captures nothing, so the hook holds no references into SetUp's frame.
    hooks.setup = [](tk::Editor& editor) {
        editor.setColourMap(tk::kStandardPens);
        return true;
    };
    editorClass = std::make_unique<tk::EditorClass>(hooks);

    filled.settings.tweetsPerPage = 20;
    filled.settings.cacheDir = cacheDir;
    filled.settings.viewerCommand = std::string(RECORD_ARGUMENTS) + " " + viewerRecord;
    // The shell gets raw pointers to the fixture's parts; TearDown calls resetShell before
    // app.reset() destroys them.
    filled.application = app.get();
    filled.parts.window = window;
    filled.parts.timelineArea = area;
    filled.parts.content = content;
    filled.parts.lamp = lamp;
    filled.editorClass = editorClass.get();
    setShell(filled);
    // No kind and no phrase at the start, so a test must choose a kind (load() does) before a
    // fetch can succeed.
    setTimelineKind(kTimelineNone);
    releaseSearchPhrase();
}

void TimelineTest::TearDown() {
    // Guarded by app because SetUp can return before the application and shell exist.
    if (app != nullptr) {
        clearTweets();
        releaseSearchPhrase();
        setTimelineKind(kTimelineNone);
        // The shell lets go of the window and parts before the application that owns them is
        // destroyed.
        resetShell();
        app.reset();
    }
    // The editor class goes only after the application and its widgets are gone.
    editorClass.reset();
    SignedInTest::TearDown();
}

void TimelineTest::useWorldFile(const std::string& path) {
    // On failure, ASSERT returns from this helper only; the caller goes on unless it checks
    // HasFatalFailure.
    ASSERT_TRUE(sim().loadWorld(path)) << path;
    resetConnectionState();
    useSimCredentials(sim());
    selectAccount("ann");
}

void TimelineTest::useWorld(const std::string& worldJson) {
    const std::string path = workDir + "/world.json";
    // The temporary stream is flushed and closed at the end of this statement, before useWorldFile
    // reads the file; each call overwrites world.json.
    std::ofstream(path, std::ios::binary) << worldJson;
    useWorldFile(path);
}

bool TimelineTest::load(int kind, int direction, const char* phrase) {
    setTimelineKind(kind);
    // A null phrase keeps whatever phrase is already set. A length of -1 copies up to the
    // terminator, as the phrase test shows with "bobby".
    if (phrase != nullptr) {
        setSearchPhrase(phrase, -1);
    }
    const bool loaded = loadTimeLine(direction);
    processInput();
    return loaded;
}

std::vector<tk::Group*> TimelineTest::tweetViews() const {
    std::vector<tk::Group*> views;
    for (tk::Widget* child : content->children()) {
        // A tweet view is a framed group; the user view has no frame.
        auto* group = asGroup(child);
        // The spacer and the leading line are not groups, and the user view's frame is None, so
        // only framed groups remain.
        if (group != nullptr && group->frame() == tk::Frame::Group) {
            views.push_back(group);
        }
    }
    return views;
}

tk::Group* TimelineTest::userView() const {
    const std::vector<tk::Widget*> children = content->children();
    if (children.empty()) {
        return nullptr;
    }
    tk::Group* first = asGroup(children.front());
    // The user view is recognised only in first place: a group with no columns, no frame and
    // exactly two children. Anything else there gives nullptr.
    return first != nullptr && first->columns() == 0 && first->frame() == tk::Frame::None &&
                   first->childCount() == 2
               ? first
               : nullptr;
}

tk::Text* TimelineTest::leadingLine() const {
    const std::vector<tk::Widget*> children = content->children();
    // Only the first child is checked, and only a QLabel there counts; the static_cast relies on
    // that check.
    if (children.empty() || qobject_cast<QLabel*>(children.front()->qwidget()) == nullptr) {
        return nullptr;
    }
    return static_cast<tk::Text*>(children.front());
}

TweetParts TimelineTest::parts(tk::Group& view) {
    TweetParts found;
    found.frame = &view;
    const std::vector<tk::Widget*> members = view.children();
    // at() throws std::out_of_range when a view lacks the grid, the photo row or an expected cell.
    auto* grid = static_cast<tk::Group*>(members.at(0));
    const std::vector<tk::Widget*> cells = grid->children();
    auto* header = static_cast<tk::Group*>(cells.at(1));
    found.buttons = static_cast<tk::ButtonBar*>(header->children().at(0));
    found.nameLine = static_cast<tk::Text*>(header->children().at(1));
    // A reply has a row of its own under the name line.
    std::size_t picture = 2;
    // Six cells mark a reply. The reply line sits at 3, and the picture and text move from 2 and 3
    // to 4 and 5. Any other count takes the plain layout.
    if (cells.size() == 6) {
        found.replyLine = static_cast<tk::Button*>(cells.at(3));
        picture = 4;
    }
    found.authorPicture = static_cast<tk::Picture*>(cells.at(picture));
    found.text = static_cast<tk::Editor*>(cells.at(picture + 1));
    auto* photoRow = static_cast<tk::Group*>(members.at(1));
    found.photoRow = photoRow->children();
    // The row's last child is the spacer; k + 1 < size stops before it, and an empty row gives no
    // photos without unsigned wrap-around.
    for (std::size_t k = 0; k + 1 < found.photoRow.size(); ++k) {
        found.photos.push_back(static_cast<tk::Picture*>(found.photoRow[k]));
    }
    return found;
}

std::string TimelineTest::shownText(const tk::Editor& editor) {
    std::string shown;
    for (std::size_t line = 0; line < editor.lineCount(); ++line) {
        // Lines are joined with "\n" and get no trailing newline; an editor with no lines gives
        // "".
        shown += (line > 0 ? "\n" : "") + editor.shownLine(line);
    }
    return shown;
}

TweetParts TimelineTest::homeView(const std::string& text, const std::string& name) {
    // Loads only when nothing is shown, so after another kind was loaded, the search runs over
    // that page.
    if (tweetViews().empty()) {
        EXPECT_TRUE(load(kTimelineHome));
    }
    for (tk::Group* view : tweetViews()) {
        const TweetParts p = parts(*view);
        // An empty name matches any name line; the first matching view wins.
        if (shownText(*p.text).find(text) != std::string::npos &&
            (name.empty() || p.nameLine->contents() == name)) {
            return p;
        }
    }
    ADD_FAILURE() << "no view shows \"" << text << "\" under \"" << name << "\"";
    // Every pointer in the empty parts is null.
    return {};
}

tk::Group* TimelineTest::viewShowing(const std::string& part) const {
    for (tk::Group* view : tweetViews()) {
        if (shownText(*parts(*view).text).find(part) != std::string::npos) {
            return view;
        }
    }
    return nullptr;
}

void TimelineTest::answerNextRequester(std::size_t button, int passesLeft) {
    // The action is captured by value and runs in a later input pass. While no requester is shown,
    // it schedules itself again with one pass fewer. With the default of 50, it tries 51 times,
    // and the ASSERT fails at passesLeft 0.
    tk::Toolkit::scheduleInput([button, passesLeft] {
        tk::Requester* asked = tk::Requester::current();
        if (asked == nullptr) {
            ASSERT_GT(passesLeft, 0) << "no requester came";
            answerNextRequester(button, passesLeft - 1);
            return;
        }
        // Clicks the numbered button of the current requester once; EXPECT records a failure when
        // the click reports false.
        EXPECT_TRUE(asked->button(button).click());
    });
}

void TimelineTest::processInput() {
    // Three passes, so actions scheduled during one pass still get passes of their own to run in.
    for (int pass = 0; pass < 3; ++pass) {
        app->processInput();
    }
}

bool TimelineTest::clickAt(QWidget* widget, bool twice, int x, int y) {
    // Members added to a shown group come on the screen with the next input pass.
    processInput();
    // Lets Qt handle its own pending events, such as showing new widgets, before visibility is
    // checked.
    QCoreApplication::processEvents();
    // A null or hidden widget gives false, and no click is sent.
    if (widget == nullptr || !widget->isVisible()) {
        return false;
    }
    // Nothing runs between bringing it into view and the click: an answer handled meanwhile
    // (a picture placed above it) would move it away from where the click lands.
    if (tk::Widget* owner = tk::Widget::owning(widget)) {
        // Scrolls only when the Qt widget has an owning toolkit control.
        area->scrollTo(*owner);
    }
    // A negative x picks the widget's middle and ignores y; the default -1 does this.
    const QPoint local = x < 0 ? widget->rect().center() : QPoint(x, y);
    QWidget* top = widget->window();
    QWindow* handle = top->windowHandle();
    if (handle == nullptr) {
        return false;
    }
    // Mapped into the top-level window's coordinates, because the event goes to that window's
    // QWindow.
    const QPoint at = widget->mapTo(top, local);
    if (twice) {
        QTest::mouseDClick(handle, Qt::LeftButton, Qt::NoModifier, at);
    } else {
        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, at);
    }
    processInput();
    return true;
}

bool TimelineTest::clickButton(tk::ButtonBar& bar, int id) {
    // Buttons are matched by tooltip against the bar's help text for the id; the first match is
    // clicked, and no match gives false.
    const QString help = QString::fromStdString(bar.buttonHelp(id));
    for (QAbstractButton* button : bar.qwidget()->findChildren<QAbstractButton*>()) {
        if (button->toolTip() == help) {
            return clickAt(button, false);
        }
    }
    return false;
}

bool TimelineTest::clickPicture(tk::Picture& picture) {
    return clickAt(picture.qwidget(), false);
}

bool TimelineTest::click(tk::Widget& control) {
    return clickAt(control.qwidget(), false);
}

bool TimelineTest::doubleClickText(tk::Editor& editor, const std::string& shown, int offset) {
    // Only a QTextEdit-backed editor can be searched; anything else gives false.
    auto* view = qobject_cast<QTextEdit*>(editor.qwidget());
    if (view == nullptr) {
        return false;
    }
    area->scrollTo(editor);
    QCoreApplication::processEvents();
    // Searches from the document's start with default flags, so the first occurrence is found and
    // case is ignored.
    QTextCursor found = view->document()->find(QString::fromUtf8(shown.c_str()));
    if (found.isNull()) {
        return false;
    }
    QTextCursor at(view->document());
    // The offset counts from the match's first character; an offset of 0 targets that character.
    at.setPosition(found.selectionStart() + offset);
    const QRect gap = view->cursorRect(at);
    // cursorRect is the gap before the character. One pixel right of its left edge, at its middle
    // height, lands on the character itself. The point is in viewport coordinates, which clickAt
    // maps into the window.
    return clickAt(view->viewport(), true, gap.left() + 1, gap.center().y());
}

std::vector<std::string> TimelineTest::takeRecord(const std::string& record, double waitSeconds) {
    // Seconds become whole milliseconds, so kProgramWait of 10 gives a 10000 ms deadline.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int>(waitSeconds * 1000));
    // Polls every 20 ms until the file exists or the deadline passes.
    while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::vector<std::string> arguments;
    std::ifstream file(record, std::ios::binary);
    if (!file) {
        // A record that never appeared gives no arguments.
        return arguments;
    }
    // Arguments are separated by NUL bytes; a trailing NUL adds no empty entry, and an empty file
    // gives none.
    for (std::string argument; std::getline(file, argument, '\0');) {
        arguments.push_back(argument);
    }
    file.close();
    // Removed after reading, so the next takeRecord waits for a fresh run of the program.
    fs::remove(record);
    return arguments;
}

std::string TimelineTest::renderWindow(const std::string& name) {
    processInput();
    // The status line shows the message of the last user line; after a successful load, "Main:
    // ()" leaves it empty.
    statusLine->setContents(messageOf(log.lastUserLine()));
    const std::string path = toolkit_test::outputPath(name + ".png");
    // EXPECT rather than ASSERT, so the path is returned even when rendering fails.
    EXPECT_TRUE(window->renderToPng(path)) << path;
    return path;
}
