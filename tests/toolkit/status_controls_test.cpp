#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/toolkit/toolkit_test_support.h"
#include "toolkit/button_bar.h"
#include "toolkit/gauge.h"
#include "toolkit/group.h"
#include "toolkit/lamp.h"
#include "toolkit/picture.h"
#include "toolkit/text.h"
#include "toolkit/window.h"

namespace {

// A small picture file, made by rendering a text.
std::string makePicture(const std::string& name) {
    const std::string path = toolkit_test::outputPath(name);
    tk::Text sample("img");
    EXPECT_TRUE(sample.renderToPng(path));
    return path;
}

class StatusControls : public ::testing::Test {
protected:
    void SetUp() override { root = &window.setRoot(std::make_unique<tk::Group>()); }

    tk::Window window;
    tk::Group* root = nullptr;
};

TEST_F(StatusControls, LampStatesStayApart) {
    tk::Lamp& lamp = root->addNew<tk::Lamp>();
    EXPECT_EQ(lamp.state(), tk::Lamp::State::Ok);
    std::set<std::tuple<int, int, int>> colours;
    std::set<std::string> names;
    for (const auto state : {tk::Lamp::State::Ok, tk::Lamp::State::Error, tk::Lamp::State::Sending,
                             tk::Lamp::State::Receiving}) {
        lamp.setState(state);
        EXPECT_EQ(lamp.state(), state);
        colours.insert({lamp.colour().red, lamp.colour().green, lamp.colour().blue});
        names.insert(lamp.stateName());
    }
    EXPECT_EQ(colours.size(), 4u);
    EXPECT_EQ(names, (std::set<std::string>{"ok", "error", "sending", "receiving"}));
    EXPECT_EQ(static_cast<int>(tk::Lamp::State::Receiving), 9);
    window.open();
    EXPECT_TRUE(window.renderToPng(toolkit_test::outputPath("lamp.png")));
}

TEST_F(StatusControls, AScreenReaderHearsTheLampsNameAndItsState) {
    tk::Lamp& lamp = root->addNew<tk::Lamp>();
    lamp.setAccessibleName("Connection lamp");
    window.open();
    for (const auto& [state, name] :
         {std::pair{tk::Lamp::State::Ok, "ok"}, std::pair{tk::Lamp::State::Error, "error"},
          std::pair{tk::Lamp::State::Sending, "sending"},
          std::pair{tk::Lamp::State::Receiving, "receiving"}}) {
        lamp.setState(state);
        EXPECT_EQ(toolkit_test::readerTextOf(lamp),
                  (toolkit_test::ReaderText{"Connection lamp", name}));
    }
}

TEST_F(StatusControls, AnyControlCarriesTheNamesItIsGiven) {
    tk::Text& status = root->addNew<tk::Text>("   ");
    tk::Picture& photo = root->addNew<tk::Picture>(makePicture("photo.png"));
    status.setAccessibleName("Status");
    photo.setAccessibleName("Photo 1");
    photo.setAccessibleDescription("Show the photo in the picture viewer.");
    photo.setOnRelease([] {});
    window.open();
    EXPECT_EQ(toolkit_test::readerTextOf(status).name, "Status");
    EXPECT_EQ(toolkit_test::readerTextOf(photo),
              (toolkit_test::ReaderText{"Photo 1", "Show the photo in the picture viewer."}));
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

TEST_F(StatusControls, StatusDisplaysPaintAtOnceWhileAnActionRuns) {
    tk::Text& status = root->addNew<tk::Text>("   ");
    tk::Lamp& lamp = root->addNew<tk::Lamp>();
    tk::Gauge& gauge = root->addNew<tk::Gauge>();
    window.open();
    QCoreApplication::processEvents();  // the window is on the screen
    PaintCounter counter;
    for (tk::Widget* shown : std::initializer_list<tk::Widget*>{&status, &lamp, &gauge}) {
        shown->qwidget()->installEventFilter(&counter);
    }
    // No input pass between the changes and the checks: as inside a long network request.
    int before = counter.paints;
    status.setContents("Connecting to twitter...");
    EXPECT_GT(counter.paints, before);
    before = counter.paints;
    lamp.setState(tk::Lamp::State::Receiving);
    EXPECT_GT(counter.paints, before);
    before = counter.paints;
    gauge.setValue(40);
    EXPECT_GT(counter.paints, before);
}

TEST_F(StatusControls, GaugeShowsValuesBeyondItsMaximumAsFull) {
    tk::Gauge& gauge = root->addNew<tk::Gauge>();
    EXPECT_EQ(gauge.maximum(), 100);
    EXPECT_EQ(gauge.value(), 0);
    gauge.setValue(50);
    EXPECT_EQ(gauge.shownValue(), 50);
    gauge.setValue(200);
    EXPECT_EQ(gauge.value(), 200);
    EXPECT_EQ(gauge.shownValue(), 100);
    gauge.setValue(-5);
    EXPECT_EQ(gauge.shownValue(), 0);
}

TEST_F(StatusControls, PictureFromAFileAndNothingWhenItIsMissing) {
    tk::Picture& missing = root->addNew<tk::Picture>("/nonexistent/pic.jpg");
    EXPECT_FALSE(missing.showsImage());
    EXPECT_EQ(missing.file(), "/nonexistent/pic.jpg");
    tk::Picture& shown = root->addNew<tk::Picture>(makePicture("picture.png"));
    EXPECT_TRUE(shown.showsImage());
    EXPECT_GT(shown.imageWidth(), 0);
}

TEST_F(StatusControls, ClickablePictureRunsItsHookOnRelease) {
    tk::Picture& picture = root->addNew<tk::Picture>(makePicture("clickable.png"));
    window.open();
    EXPECT_FALSE(picture.click()) << "not clickable without a hook";
    int released = 0;
    picture.setOnRelease([&] { ++released; });
    ASSERT_TRUE(picture.click());
    EXPECT_EQ(released, 1);
}

// The toolbar of the main window over a folder with some of its images.
class ButtonBarTest : public StatusControls {
protected:
    void SetUp() override {
        StatusControls::SetUp();
        const std::string icons = toolkit_test::outputPath("icons");
        std::filesystem::create_directories(icons);
        std::filesystem::copy_file(makePicture("home-source.png"), icons + "/Home.png",
                                   std::filesystem::copy_options::overwrite_existing);
        bar = &root->addNew<tk::ButtonBar>();
        bar->setImages(icons, {"Previous.png", "Next.png", "Home.png"});
        bar->addButton({4, 4, "_Send", "Send new tweet. Enter the text above."});
        bar->addButton({2, 2, "_Home", "Go to first page."});
        bar->addSpacer();
        bar->addButton({0, 0, "_Pred", "Previous page."});
        bar->addButton({9, -1, "", "no image, no label", true});
        bar->addButton({3, 1, "", "Next page."});
        bar->setOnRelease(2, [this] { ++homePressed; });
        window.open();
    }

    tk::ButtonBar* bar = nullptr;
    int homePressed = 0;
};

TEST_F(ButtonBarTest, ButtonsInOrderWithImagesWhereTheFilesExist) {
    EXPECT_EQ(bar->buttonIds(), (std::vector<int>{4, 2, 0, 9, 3}));
    EXPECT_TRUE(bar->buttonShowsImage(2));
    EXPECT_FALSE(bar->buttonShowsImage(4)) << "image number beyond the list";
    EXPECT_FALSE(bar->buttonShowsImage(0)) << "file missing: label only";
    EXPECT_EQ(bar->buttonLabel(4), "_Send");
    EXPECT_EQ(bar->buttonHelp(0), "Previous page.");
    EXPECT_TRUE(bar->buttonHidden(9));
    EXPECT_FALSE(bar->hasButton(7));
    EXPECT_TRUE(window.renderToPng(toolkit_test::outputPath("button_bar.png")));
}

TEST_F(ButtonBarTest, ButtonWithoutImageOrLabelCanStillBeSeenAndPressed) {
    EXPECT_FALSE(bar->buttonShowsImage(3));
    EXPECT_EQ(bar->buttonLabel(3), "");
    EXPECT_GT(bar->qwidget()->findChildren<QWidget*>().back()->width(), 8);
    int pressed = 0;
    bar->setOnRelease(3, [&] { ++pressed; });
    EXPECT_TRUE(bar->clickButton(3));
    EXPECT_EQ(pressed, 1);
}

TEST_F(ButtonBarTest, AScreenReaderHearsEachButtonsNameAndWhatItDoes) {
    // An image alone says nothing to a screen reader: the button is named.
    bar->addButton({5, 2, "", "Retweet this tweet.", false, false, false, "Retweet"});
    bar->addButton({6, 2, "", "Follow this user.", false, true, false, "Follow @bob"});
    // A count as the label follows the name, and changes with it.
    bar->addButton({7, 2, "3", "Like this tweet.", false, false, true, "Like"});
    using toolkit_test::ReaderText;
    EXPECT_EQ(toolkit_test::readerTextsOfButtons(*bar),
              (std::vector<ReaderText>{
                  {"Send", "Send new tweet. Enter the text above."},
                  {"Home", "Go to first page."},
                  {"Pred", "Previous page."},
                  {"9", "no image, no label"},
                  {"Next", "Next page."},
                  {"Retweet", "Retweet this tweet."},
                  {"Follow @bob", "Follow this user."},
                  {"Like, 3", "Like this tweet."},
              }));
    bar->setButtonLabel(7, "4");
    EXPECT_EQ(toolkit_test::readerTextsOfButtons(*bar).back(),
              (ReaderText{"Like, 4", "Like this tweet."}));
    bar->setButtonLabel(7, "");
    EXPECT_EQ(toolkit_test::readerTextsOfButtons(*bar).back(),
              (ReaderText{"Like", "Like this tweet."}));
}

TEST_F(ButtonBarTest, ReleaseRunsTheButtonsHook) {
    ASSERT_TRUE(bar->pressButton(2));
    EXPECT_EQ(homePressed, 0);
    ASSERT_TRUE(bar->releaseButton(2));
    EXPECT_EQ(homePressed, 1);
    EXPECT_TRUE(bar->clickButton(0)) << "a button without a hook";
}

TEST_F(ButtonBarTest, DisabledAndHiddenButtonsCannotBePressed) {
    bar->setButtonDisabled(2, true);
    EXPECT_TRUE(bar->buttonDisabled(2));
    EXPECT_FALSE(bar->buttonHidden(2)) << "disabled buttons are still shown";
    EXPECT_FALSE(bar->clickButton(2));
    bar->setButtonDisabled(2, false);
    bar->setButtonHidden(2, true);
    EXPECT_FALSE(bar->clickButton(2));
    bar->setButtonHidden(2, false);
    EXPECT_TRUE(bar->clickButton(2));
    EXPECT_EQ(homePressed, 1);
}

}  // namespace
