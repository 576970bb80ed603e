#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/png_check.h"
#include "tests/toolkit/toolkit_test_support.h"
#include "toolkit/application.h"
#include "toolkit/button_bar.h"
#include "toolkit/editor.h"
#include "toolkit/group.h"
#include "toolkit/picture.h"
#include "toolkit/scroll_area.h"
#include "toolkit/spacer.h"
#include "toolkit/text.h"
#include "toolkit/two_column_list.h"
#include "toolkit/window.h"

// The timeline page as the main window shows it: a user view (centred picture above a
// two-column list) and tweet views with rows of photos, on a page taller than the window.
namespace {

// A picture file of one colour and the given size.
std::string pictureFile(const std::string& name, int width, int height, QColor colour) {
    const std::string path = toolkit_test::outputPath(name);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(QString::fromStdString(path)));
    return path;
}

// The contrast ratio of two colours as the web's accessibility guidelines define it.
double contrast(QColor a, QColor b) {
    auto luminance = [](QColor c) {
        auto channel = [](double v) {
            v /= 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A dark desktop palette for as long as the object lives.
class DarkPalette {
public:
    DarkPalette() : m_saved(QApplication::palette()) {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(45, 45, 48));
        dark.setColor(QPalette::WindowText, QColor(220, 220, 220));
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::AlternateBase, QColor(50, 50, 50));
        dark.setColor(QPalette::Text, QColor(230, 230, 230));
        dark.setColor(QPalette::Button, QColor(60, 60, 64));
        dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
        QApplication::setPalette(dark);
    }
    ~DarkPalette() { QApplication::setPalette(m_saved); }
    DarkPalette(const DarkPalette&) = delete;
    DarkPalette& operator=(const DarkPalette&) = delete;

private:
    QPalette m_saved;
};

const std::array<const char*, 7> kTitles = {"User name", "Screen Name", "Descpription", "URL",
                                            "Followers", "Location",    "Friends"};
const std::array<const char*, 7> kValues = {
    "Ann Example",
    "ann",
    "Writes about birds, trains and the weather, mostly in the morning and often at length, "
    "which makes this a long description.",
    "https://example.com/ann",
    "1234",
    "unknown",
    "56"};

// A tweet text as the display rewriting writes it: a link in pen 7, a mention in pen 6, the
// rest in pen 0 after them.
const char* const kTweetText =
    "Read \x01\x1bu\x1bp[7]a.co/x\x01\x1bn\x1bp[0] now, \x1bu\x1bp[6]@bob\x1bn\x1bp[0] and "
    "the rest of the text after the mention\nsecond line";

class PageLayout : public ::testing::Test {
protected:
    void SetUp() override {
        editorClass = std::make_unique<tk::EditorClass>(
            tk::EditorHooks{[](tk::Editor& editor) {
                                editor.setColourMap(tk::kStandardPens);
                                return true;
                            },
                            [](tk::Editor& editor) { editor.clearColourMap(); }, nullptr, nullptr});
        window = &app.adopt(std::make_unique<tk::Window>());
        tk::Group& root = window->setRoot(std::make_unique<tk::Group>());
        area = &root.addNew<tk::ScrollArea>();
        window->qwidget()->resize(480, 420);
    }

    tk::TwoColumnList& addUserView(tk::Group& page) {
        tk::Group& view = page.addNew<tk::Group>();
        tk::Group& pictureRow = view.addNew<tk::Group>(tk::Orientation::Horizontal);
        pictureRow.addNew<tk::Spacer>();
        userPicture =
            &pictureRow.addNew<tk::Picture>(pictureFile("ann.png", 64, 64, QColor(200, 120, 40)));
        pictureRow.addNew<tk::Spacer>();
        tk::TwoColumnList& list = view.addNew<tk::TwoColumnList>();
        list.setIdentifier(0x4E4C3031);
        list.setCentred(true);
        list.setDisplay([](int row, std::string& first, std::string& second) {
            if (row >= 0 && row < 7) {
                first = kTitles[static_cast<std::size_t>(row)];
                second = kValues[static_cast<std::size_t>(row)];
            }
        });
        list.setRowCount(7);
        return list;
    }

    tk::Group& addTweetView(tk::Group& page, int photos) {
        tk::Group& frame = page.addNew<tk::Group>();
        frame.setFrame(tk::Frame::Group);
        frame.setFrameTitle("Thu Apr 06 15:24:15 +0000 2017");
        tk::Group& grid = frame.add(tk::Group::grid(2));
        grid.addNew<tk::Group>(tk::Orientation::Horizontal).addNew<tk::Spacer>();
        tk::Group& header = grid.addNew<tk::Group>(tk::Orientation::Horizontal);
        tk::ButtonBar& buttons = header.addNew<tk::ButtonBar>();
        buttons.addButton({3, -1, "Info", "Show more infos about this user."});
        header.addNew<tk::Text>(
            "\x1b"
            "bAnn retweeted Bob");
        grid.addNew<tk::Picture>(pictureFile("face.png", 48, 48, QColor(90, 160, 90)));
        tk::Editor& text = grid.add(editorClass->create());
        text.setReadOnly(true);
        text.setContents(kTweetText);
        text.setRows(1 + 5);
        texts.push_back(&text);
        tk::Group& photoRow = frame.addNew<tk::Group>(tk::Orientation::Horizontal);
        photoRows.push_back(&photoRow);
        for (int i = 0; i < photos; ++i) {
            photoRow
                .addNew<tk::Picture>(
                    pictureFile("photo" + std::to_string(i) + ".png", 80, 50, QColor(60, 90, 200)))
                .setOnRelease([] {});
        }
        photoRow.addNew<tk::Spacer>().setFixedHeight(1);
        return frame;
    }

    void show() {
        window->open();
        for (int pass = 0; pass < 5; ++pass) {
            app.processInput();
        }
    }

    std::unique_ptr<tk::EditorClass> editorClass;
    tk::Application app;
    tk::Window* window = nullptr;
    tk::ScrollArea* area = nullptr;
    tk::Picture* userPicture = nullptr;
    std::vector<tk::Editor*> texts;
    std::vector<tk::Group*> photoRows;
};

// Every row of the list lies inside it: it is as tall as its rows and does not scroll.
void expectWholeList(const tk::TwoColumnList& list) {
    const auto* table = static_cast<const QTableWidget*>(list.qwidget());
    EXPECT_FALSE(table->verticalScrollBar()->isVisible());
    int rows = 0;
    for (int row = 0; row < table->rowCount(); ++row) {
        rows += table->rowHeight(row);
        EXPECT_GE(table->rowHeight(row), table->fontMetrics().height()) << "row " << row;
    }
    EXPECT_EQ(table->height(), rows + 2 * table->frameWidth());
    EXPECT_EQ(table->verticalScrollBar()->value(), 0);
}

TEST_F(PageLayout, TallPageOnADarkDesktopShowsTheWholeListPhotosLeftAndReadableTexts) {
    DarkPalette dark;
    tk::Group& page = area->content();
    tk::TwoColumnList& list = addUserView(page);
    for (int i = 0; i < 3; ++i) {
        addTweetView(page, i == 0 ? 2 : 1);
    }
    show();

    EXPECT_GT(page.qwidget()->height(), area->qwidget()->height()) << "taller than the window";
    expectWholeList(list);
    EXPECT_EQ(list.cell(2, 1), kValues[2]);

    // The user's picture stands centred above the list at its own size.
    const QWidget* picture = userPicture->qwidget();
    EXPECT_EQ(picture->size(), QSize(64, 64));
    const int pictureCentre = picture->mapTo(page.qwidget(), picture->rect().center()).x();
    EXPECT_NEAR(pictureCentre, page.qwidget()->width() / 2, 4);

    // Photos keep their size and stand left to right from the left; the spacer takes the rest.
    tk::Group& row = *photoRows.front();
    const std::vector<tk::Widget*> members = row.children();
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0]->qwidget()->size(), QSize(80, 50));
    EXPECT_EQ(members[0]->qwidget()->x(), 0);
    EXPECT_EQ(members[1]->qwidget()->x(), 80 + 4);
    EXPECT_GT(members[2]->qwidget()->width(), row.qwidget()->width() / 2);

    // Every pen the tweet texts use (0, 6, 7), and their plain text, stands out from their
    // background at least as the guidelines ask of large text (magenta on white: 3.1).
    const tk::Editor& text = *texts.front();
    const QColor background = text.qwidget()->palette().color(QPalette::Base);
    for (const std::size_t position :
         {std::size_t{0}, std::size_t{6}, std::size_t{18}, std::size_t{22}, std::size_t{28}}) {
        const tk::Rgb shown = text.shownStyle(0, position).colour;
        EXPECT_GE(contrast(QColor(shown.red, shown.green, shown.blue), background), 3.0)
            << "at byte " << position;
    }
    const tk::Rgb plain = text.shownStyle(1, 0).colour;
    EXPECT_GE(contrast(QColor(plain.red, plain.green, plain.blue), background), 3.0);

    const std::string path = toolkit_test::outputPath("tall_page_dark.png");
    ASSERT_TRUE(page.renderToPng(path));
    EXPECT_TRUE(isPngFile(path));
    EXPECT_TRUE(window->renderToPng(toolkit_test::outputPath("tall_page_dark_window.png")));
}

// Photos keep their size even when their row is wider than the window: the area then scrolls
// sideways as well, so that no photo is cut off out of reach. A page that fits does not.
TEST_F(PageLayout, RowOfPhotosWiderThanTheWindowCanBeScrolledTo) {
    addTweetView(area->content(), 1);
    show();
    const auto* scroll = static_cast<const QScrollArea*>(area->qwidget());
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << "the page fits";

    addTweetView(area->content(), 7);
    show();
    EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
    tk::Widget& last = *photoRows.back()->children().at(6);
    EXPECT_EQ(last.qwidget()->size(), QSize(80, 50));
    area->scrollTo(last);
    const QRect shown(last.qwidget()->mapTo(scroll->viewport(), QPoint(0, 0)), QSize(80, 50));
    EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << "reached by scrolling";
}

TEST_F(PageLayout, ListOnAShortPageIsNotStretched) {
    tk::TwoColumnList& list = addUserView(area->content());
    window->qwidget()->resize(480, 900);
    show();
    expectWholeList(list);
    EXPECT_LT(list.qwidget()->height(), area->qwidget()->height() / 2);
}

// The main window's rows: the composer row and the timeline share the free height by their
// weights 15 and 100, and the composer's editor fills its row.
TEST(MainWindowRows, ComposerFillsItsShareWithoutEmptyBands) {
    tk::Application app;
    tk::Window& window = app.adopt(std::make_unique<tk::Window>());
    tk::Group& root = window.setRoot(std::make_unique<tk::Group>());
    tk::Group& composerRow = root.addNew<tk::Group>(tk::Orientation::Horizontal);
    composerRow.setWeight(15);
    tk::Editor& composer = composerRow.addNew<tk::Editor>();
    composer.setRows(4);
    root.addNew<tk::ButtonBar>().addButton({4, -1, "_Send", "Send"});
    tk::Group& timeline = root.addNew<tk::Group>(tk::Orientation::Horizontal);
    timeline.setWeight(100);
    timeline.addNew<tk::ScrollArea>();
    const int fourRows = composer.qwidget()->height();

    for (const int height : {300, 1200}) {
        window.qwidget()->resize(480, height);
        window.open();
        app.processInput();
        SCOPED_TRACE(height);
        EXPECT_GE(composer.qwidget()->height(), fourRows) << "never less than its four rows";
        EXPECT_EQ(composer.qwidget()->height(), composerRow.qwidget()->height())
            << "no band around the editor";
        EXPECT_GT(timeline.qwidget()->height(), composerRow.qwidget()->height());
    }
    const double ratio = static_cast<double>(timeline.qwidget()->height()) /
                         static_cast<double>(composerRow.qwidget()->height());
    EXPECT_NEAR(ratio, 100.0 / 15.0, 1.0) << "in a tall window the weights share the height";
}

}  // namespace
