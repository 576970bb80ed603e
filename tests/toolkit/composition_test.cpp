#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/toolkit/toolkit_test_support.h"
#include "toolkit/application.h"
#include "toolkit/button_bar.h"
#include "toolkit/editor.h"
#include "toolkit/gauge.h"
#include "toolkit/group.h"
#include "toolkit/lamp.h"
#include "toolkit/picture.h"
#include "toolkit/scroll_area.h"
#include "toolkit/spacer.h"
#include "toolkit/text.h"
#include "toolkit/window.h"

namespace {

// A window built the way the program's main window and its tweet views are: composer row,
// toolbar, scrolling timeline with one tweet view, status bar.
class MainWindowShape : public ::testing::Test {
protected:
    void SetUp() override {
        window = &app.adopt(std::make_unique<tk::Window>());
        window->setTitle("alice, Quillon V 4.4.2");
        window->setMenus({{"Project", {{"About", "?", 2}, {"", "", 0, true}, {"Quit", "Q", 3}}}});
        tk::Group& root = window->setRoot(std::make_unique<tk::Group>());

        tk::Group& composerRow = root.addNew<tk::Group>(tk::Orientation::Horizontal);
        composerRow.setWeight(15);
        composer = &composerRow.addNew<tk::Editor>();
        composer->setRows(4);

        tk::ButtonBar& toolbar = root.addNew<tk::ButtonBar>();
        toolbar.addButton({4, 4, "_Send", "Send new tweet. Enter the text above."});
        toolbar.addButton({2, 2, "_Home", "Go to first page."});

        tk::Group& timeline = root.addNew<tk::Group>(tk::Orientation::Horizontal);
        tk::Group& framed = timeline.addNew<tk::Group>(tk::Orientation::Horizontal);
        framed.setFrame(tk::Frame::Group);
        timeline.setWeight(100);
        area = &framed.addNew<tk::ScrollArea>();
        content = &area->content().addNew<tk::Group>();
        content->addNew<tk::Spacer>();

        tk::Group& status = root.addNew<tk::Group>(tk::Orientation::Horizontal);
        status.setFrame(tk::Frame::Group);
        lamp = &status.addNew<tk::Lamp>();
        statusLine = &status.addNew<tk::Text>("   ");
        statusLine->setFrame(tk::Frame::Text);
        statusLine->setWeight(1);
        gauge = &status.addNew<tk::Gauge>();
        window->qwidget()->resize(480, 640);
    }

    std::unique_ptr<tk::Group> tweetView(const std::string& date, const std::string& text) {
        auto frame = std::make_unique<tk::Group>();
        frame->setFrame(tk::Frame::Group);
        frame->setFrameTitle(date);
        tk::Group& grid = frame->add(tk::Group::grid(2));
        grid.addNew<tk::Group>(tk::Orientation::Horizontal).addNew<tk::Spacer>();
        tk::Group& header = grid.addNew<tk::Group>(tk::Orientation::Horizontal);
        tk::ButtonBar& buttons = header.addNew<tk::ButtonBar>();
        buttons.addButton({2, 0, "", "Retweet this tweet."});
        buttons.addButton({3, 3, "", "Show more infos about this user and all his/her tweets."});
        header.addNew<tk::Text>(
            "\x1b"
            "bAnn retweeted Bob");
        grid.addNew<tk::Picture>("/nonexistent/profile.jpg");
        tk::Editor& body = grid.addNew<tk::Editor>();
        body.setReadOnly(true);
        body.setContents(text);
        body.setRows(5);
        tk::Group& photos = frame->addNew<tk::Group>(tk::Orientation::Horizontal);
        photos.addNew<tk::Spacer>().setFixedHeight(1);
        return frame;
    }

    tk::Application app;
    tk::Window* window = nullptr;
    tk::Editor* composer = nullptr;
    tk::ScrollArea* area = nullptr;
    tk::Group* content = nullptr;
    tk::Lamp* lamp = nullptr;
    tk::Text* statusLine = nullptr;
    tk::Gauge* gauge = nullptr;
};

TEST_F(MainWindowShape, TimelineTakesTheFreeSpaceAndTheComposerKeepsItsRows) {
    content->beginChange();
    content->disposeAll();
    content->add(tweetView("Thu Apr 06 15:24:15 +0000 2017",
                           "Read \x01\x1bu\x1bp[7]a.co/x\x01\x1bn\x1bp[0] now"));
    content->endChange();
    statusLine->setContents("Connecting to twitter...");
    lamp->setState(tk::Lamp::State::Receiving);
    gauge->setValue(50);
    window->open();
    app.processInput();

    const QWidget* composerShown = composer->qwidget();
    const QWidget* areaShown = area->qwidget();
    EXPECT_LT(composerShown->height(), areaShown->height());
    EXPECT_LT(composerShown->mapTo(window->qwidget(), QPoint()).y(),
              areaShown->mapTo(window->qwidget(), QPoint()).y());
    EXPECT_LT(areaShown->mapTo(window->qwidget(), QPoint()).y(),
              statusLine->qwidget()->mapTo(window->qwidget(), QPoint()).y());
    ASSERT_EQ(content->childCount(), 1u);
    EXPECT_LT(content->children().front()->qwidget()->height(), areaShown->height() / 2)
        << "a tweet view keeps the height it needs; the timeline's free space stays below";
    EXPECT_TRUE(window->renderToPng(toolkit_test::outputPath("main_window_shape.png")));
}

}  // namespace
