#include "toolkit/editor.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QImage>
#include <QMimeData>
#include <QPalette>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/scoped_environment.h"
#include "tests/toolkit/toolkit_test_support.h"
#include "toolkit/group.h"
#include "toolkit/key_press.h"
#include "toolkit/string_field.h"
#include "toolkit/window.h"

namespace {

// A tweet text as the display rewriting writes it: a link between markers, underlined in
// pen 7, and a mention underlined in pen 6.
const char* const kTweet =
    "Read \x01\x1bu\x1bp[7]a.co/x\x01\x1bn\x1bp[0] now \x1bu\x1bp[6]@bob\x1bn\x1bp[0] ok\n"
    "hello @bob how are you";

// An open window holding one editor of a class whose hooks record what they see.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        EditorHooksForTest();
        tk::Group& root = window.setRoot(std::make_unique<tk::Group>());
        editor = &root.add(editorClass->create());
        editor->setOnDoubleClick([this](const std::string& line, std::size_t position) {
            clicks.emplace_back(line, position);
        });
    }
    void TearDown() override { QApplication::clipboard()->clear(); }

    void EditorHooksForTest() {
        tk::EditorHooks hooks;
        hooks.setup = [this](tk::Editor& e) {
            ++setups;
            e.setColourMap(tk::kStandardPens);
            return true;
        };
        hooks.cleanup = [this](tk::Editor& e) {
            ++cleanups;
            e.clearColourMap();
        };
        hooks.error = [this](tk::Editor&, int number) { errors.push_back(number); };
        hooks.dragQuery = [this](tk::Editor&) { return acceptDrops; };
        editorClass = std::make_unique<tk::EditorClass>(std::move(hooks));
    }

    tk::Rgb normalColour() const {
        const QColor c = editor->qwidget()->palette().color(QPalette::Text);
        return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                static_cast<std::uint8_t>(c.blue())};
    }

    std::unique_ptr<tk::EditorClass> editorClass;
    tk::Window window;
    tk::Editor* editor = nullptr;
    int setups = 0;
    int cleanups = 0;
    bool acceptDrops = true;
    std::vector<int> errors;
    std::vector<std::pair<std::string, std::size_t>> clicks;
};

TEST_F(EditorTest, EscapesShowAsStylesAndMarkersStayInTheLineText) {
    editor->setContents(kTweet);
    window.open();
    ASSERT_EQ(editor->lineCount(), 2u);
    EXPECT_EQ(editor->shownLine(0), "Read a.co/x now @bob ok");
    EXPECT_EQ(editor->lineText(0),
              "Read \x01"
              "a.co/x\x01 now @bob ok");
    EXPECT_EQ(editor->contents(),
              "Read \x01"
              "a.co/x\x01 now @bob ok\nhello @bob how are you");

    const auto link = editor->shownStyle(0, 6);  // "a" of the link
    EXPECT_TRUE(link.underline);
    EXPECT_EQ(link.colour, (tk::Rgb{255, 0, 255})) << "pen 7 is magenta";
    const auto after = editor->shownStyle(0, 13);  // the blank after the link
    EXPECT_FALSE(after.underline);
    EXPECT_EQ(after.colour, (tk::Rgb{0, 0, 0}));
    const auto mention = editor->shownStyle(0, 18);  // "@"
    EXPECT_TRUE(mention.underline);
    EXPECT_EQ(mention.colour, (tk::Rgb{0, 0, 255})) << "pen 6 is blue";
    EXPECT_TRUE(window.renderToPng(toolkit_test::outputPath("editor.png")));
}

TEST_F(EditorTest, WithoutAColourMapPensShowInTheNormalColour) {
    tk::Editor plain;
    plain.setContents("x\x1bp[2]y");
    EXPECT_FALSE(plain.colourMap().has_value());
    EXPECT_EQ(plain.shownStyle(0, 1).colour, normalColour());
}

TEST_F(EditorTest, BoldAndCentredLinesForRequestTexts) {
    editor->setContents(
        "\x1b"
        "c\x1b"
        "bThe clipboard is empty.\n\x1bl\x1bnsecond");
    EXPECT_TRUE(editor->lineCentred(0));
    EXPECT_TRUE(editor->shownStyle(0, 0).bold);
    EXPECT_FALSE(editor->lineCentred(1));
    EXPECT_FALSE(editor->shownStyle(1, 0).bold);
}

TEST_F(EditorTest, DoubleClickReportsTheLineAndTheBytePosition) {
    editor->setReadOnly(true);
    editor->setContents(kTweet);
    window.open();
    const std::string hello = "hello @bob how are you";
    const std::string tweet =
        "Read \x01"
        "a.co/x\x01 now @bob ok";
    const std::vector<std::pair<std::size_t, std::size_t>> clicked = {{1, 7}, {1, 19}, {1, 0},
                                                                      {1, 6}, {0, 8},  {0, 18}};
    for (const auto& [line, position] : clicked) {
        ASSERT_TRUE(editor->doubleClickAt(line, position));
    }
    EXPECT_EQ(clicks,
              (std::vector<std::pair<std::string, std::size_t>>{
                  {hello, 7}, {hello, 19}, {hello, 0}, {hello, 6}, {tweet, 8}, {tweet, 18}}));
}

TEST_F(EditorTest, DoubleClickAtTheLineEndReportsItsLength) {
    editor->setContents("abc");
    window.open();
    ASSERT_TRUE(editor->doubleClickAt(0, 3));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].second, 3u);
}

TEST_F(EditorTest, PositionsCountBytesOfTheSystemCharacterSet) {
    ScopedEnvironmentVariable charset("Charset", "UTF-8");
    editor->setContents("caf\xc3\xa9 \xe2\x82\xac @bob");
    window.open();
    ASSERT_TRUE(editor->doubleClickAt(0, 10));  // "@" after two multi-byte characters
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].first, "caf\xc3\xa9 \xe2\x82\xac @bob");
    EXPECT_EQ(clicks[0].second, 10u);
}

TEST_F(EditorTest, SetUpWhileOnScreenWithItsOwnPens) {
    EXPECT_FALSE(editor->isSetUp());
    window.open();
    EXPECT_EQ(setups, 1);
    EXPECT_TRUE(editor->isSetUp());
    EXPECT_TRUE(editor->colourMap().has_value());
    window.close();
    EXPECT_EQ(cleanups, 1);
    EXPECT_FALSE(editor->colourMap().has_value());
    window.open();
    EXPECT_EQ(setups, 2);
    window.root()->disposeAll();
    EXPECT_EQ(cleanups, 2) << "disposed of while shown";
}

TEST_F(EditorTest, FailedSetUpGetsNoCleanUp) {
    tk::EditorHooks hooks;
    hooks.setup = [](tk::Editor&) { return false; };
    hooks.cleanup = [this](tk::Editor&) { ++cleanups; };
    tk::EditorClass failing(std::move(hooks));
    window.root()->add(failing.create());
    window.open();
    window.close();
    EXPECT_EQ(cleanups, 1) << "only the editor that was set up";
}

TEST_F(EditorTest, ChangedFlagNotifiesEachTimeItIsSet) {
    int notified = 0;
    editor->setOnChanged([&] {
        ++notified;
        EXPECT_TRUE(editor->changed());
    });
    editor->setContents("start");
    window.open();
    EXPECT_FALSE(editor->changed());
    EXPECT_EQ(notified, 0) << "setting the contents is no edit";
    editor->type("ab");
    EXPECT_EQ(notified, 1) << "the flag was already set by the first key";
    editor->clearChanged();
    EXPECT_FALSE(editor->changed());
    editor->type("c");
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(editor->contents(), "startabc");
}

// A character beyond the BMP is one key: the hook never sees half of it.
TEST_F(EditorTest, EachTypedCharacterArrivesWhole) {
    ScopedEnvironmentVariable charset("Charset", "UTF-8");
    std::vector<std::string> seen;
    editor->setOnChanged([&] {
        seen.push_back(editor->contents());
        editor->clearChanged();
    });
    window.open();
    // a, a grinning face, a family (man, joiner, woman), b
    editor->type(
        "a\xF0\x9F\x98\x80\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"
        "b");
    const std::vector<std::string> expected = {
        "a",
        "a\xF0\x9F\x98\x80",
        "a\xF0\x9F\x98\x80\xF0\x9F\x91\xA8",
        "a\xF0\x9F\x98\x80\xF0\x9F\x91\xA8\xE2\x80\x8D",
        "a\xF0\x9F\x98\x80\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9",
        "a\xF0\x9F\x98\x80\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"
        "b",
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(EditorTest, ClipboardAndUndoErrorsGoToTheClass) {
    window.open();
    QApplication::clipboard()->clear();
    editor->paste();
    auto* image = new QMimeData;
    image->setImageData(QImage(4, 4, QImage::Format_RGB32));
    QApplication::clipboard()->setMimeData(image);
    editor->paste();
    editor->copy();
    editor->undo();
    editor->redo();
    EXPECT_EQ(errors, (std::vector<int>{
                          tk::editor_error::kClipboardEmpty, tk::editor_error::kClipboardNotText,
                          tk::editor_error::kNoAreaMarked, tk::editor_error::kNothingToUndo,
                          tk::editor_error::kNothingToRedo}));
}

TEST_F(EditorTest, PasteInsertsPlainTextAndUndoTakesItBack) {
    window.open();
    QApplication::clipboard()->setText(QString::fromUtf8("caf\xc3\xa9"));
    ASSERT_TRUE(editor->paste());
    EXPECT_EQ(editor->contents(), "caf\xe9");
    editor->undo();
    EXPECT_EQ(editor->contents(), "");
    EXPECT_TRUE(errors.empty());
}

TEST_F(EditorTest, ReadOnlyEditorTakesNoTyping) {
    editor->setReadOnly(true);
    editor->setContents("fixed");
    window.open();
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    editor->type("x");
    editor->paste();
    EXPECT_EQ(editor->contents(), "fixed");
    EXPECT_FALSE(editor->changed());
}

TEST_F(EditorTest, RowsSetTheHeight) {
    editor->setRows(4);
    const int four = editor->qwidget()->height();
    editor->setRows(8);
    const int eight = editor->qwidget()->height();
    EXPECT_EQ(editor->rows(), 8);
    EXPECT_EQ(eight - four, 4 * editor->qwidget()->fontMetrics().lineSpacing());
}

TEST_F(EditorTest, DragQueryDecidesWhetherADropIsTaken) {
    window.open();
    QMimeData text;
    text.setText(QStringLiteral("dragged"));
    QWidget* target = static_cast<QTextEdit*>(editor->qwidget())->viewport();
    auto enter = [&] {
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(enter());
    acceptDrops = false;
    EXPECT_FALSE(enter());
}

// Keys typed into the window while an editor has the focus: what reaches the window's hook.
TEST_F(EditorTest, AReadOnlyTextLeavesTheKeysThatMoveThroughTheWindowToTheWindow) {
    std::vector<tk::KeyPress::Key> reached;
    window.setOnKey([&](const tk::KeyPress& press) {
        reached.push_back(press.key);
        return true;
    });
    editor->setContents("one\ntwo\nthree");
    window.open();
    using Key = tk::KeyPress::Key;
    const struct {
        Qt::Key key;
        Key seen;
    } keys[] = {{Qt::Key_Down, Key::Down},         {Qt::Key_Up, Key::Up},
                {Qt::Key_PageDown, Key::PageDown}, {Qt::Key_PageUp, Key::PageUp},
                {Qt::Key_Home, Key::Home},         {Qt::Key_End, Key::End},
                {Qt::Key_Return, Key::Return},     {Qt::Key_Delete, Key::Delete}};
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "editable");
        editor->setReadOnly(readOnly);
        window.setActiveObject(editor);
        for (const auto& k : keys) {
            reached.clear();
            QTest::keyClick(window.qwidget()->windowHandle(), k.key);
            EXPECT_EQ(reached, readOnly ? std::vector<Key>{k.seen} : std::vector<Key>{}) << k.key;
        }
        // A letter types nothing into a read-only text: the window hears it.
        reached.clear();
        QTest::keyClick(window.qwidget()->windowHandle(), Qt::Key_J);
        EXPECT_EQ(reached, readOnly ? std::vector<Key>{Key::Character} : std::vector<Key>{});
    }
    const std::string typed = editor->contents();
    EXPECT_EQ(std::count(typed.begin(), typed.end(), 'j'), 1) << "typed only while editable";
}

TEST_F(EditorTest, TabTypesATabOrMovesTheFocusOn) {
    tk::StringField& next = window.root()->addNew<tk::StringField>();
    window.open();
    window.setActiveObject(editor);
    QTest::keyClick(window.qwidget()->windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(editor->contents(), "\t");
    EXPECT_EQ(window.activeObject(), editor);

    editor->setTabChangesFocus(true);
    EXPECT_TRUE(editor->tabChangesFocus());
    QTest::keyClick(window.qwidget()->windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(editor->contents(), "\t");
    EXPECT_EQ(window.activeObject(), &next);
    QTest::keyClick(window.qwidget()->windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window.activeObject(), editor);
}

}  // namespace
