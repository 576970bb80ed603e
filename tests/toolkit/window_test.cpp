#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "tests/support/png_check.h"
#include "tests/toolkit/toolkit_test_support.h"
#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/group.h"
#include "toolkit/string_field.h"
#include "toolkit/window.h"

namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = &app.adopt(std::make_unique<tk::Window>());
        tk::Group& root = window->setRoot(std::make_unique<tk::Group>());
        first = &root.addNew<tk::StringField>();
        second = &root.addNew<tk::StringField>();
        button = &root.addNew<tk::Button>("_OK");
    }

    tk::Application app;
    tk::Window* window = nullptr;
    tk::StringField* first = nullptr;
    tk::StringField* second = nullptr;
    tk::Button* button = nullptr;
};

TEST_F(WindowTest, CloseGadgetClosesWhenNoHookIsSet) {
    window->open();
    ASSERT_TRUE(window->isOpen());
    EXPECT_TRUE(window->requestClose());
    EXPECT_FALSE(window->isOpen());
    EXPECT_FALSE(window->requestClose()) << "a closed window takes no input";
}

TEST_F(WindowTest, CloseGadgetRunsTheHookInsteadOfClosing) {
    window->setOnCloseRequest([this] { app.pushReturnCode(-1); });
    window->open();
    EXPECT_TRUE(window->requestClose());
    EXPECT_TRUE(window->isOpen());
    EXPECT_EQ(app.processInput().returnCode, -1);
}

TEST_F(WindowTest, SleepingWindowTakesNoInputAndShowsTheBusyPointer) {
    int released = 0;
    button->setOnRelease([&] { ++released; });
    window->open();
    window->setSleep(true);
    EXPECT_TRUE(window->asleep());
    EXPECT_EQ(window->qwidget()->cursor().shape(), Qt::BusyCursor);
    EXPECT_FALSE(button->click());
    EXPECT_FALSE(first->type("x"));
    EXPECT_FALSE(window->requestClose());
    EXPECT_FALSE(button->disabled()) << "sleep leaves the controls' own state alone";
    window->setSleep(false);
    EXPECT_TRUE(button->click());
    EXPECT_EQ(released, 1);
    EXPECT_EQ(first->contents(), "");
}

TEST_F(WindowTest, ActiveObjectIsTheControlWithTheFocus) {
    window->setActiveObject(second);
    window->open();
    EXPECT_EQ(window->activeObject(), second);
    window->setActiveObject(first);
    EXPECT_EQ(window->activeObject(), first);
}

TEST_F(WindowTest, TitleKeepsCharactersOfTheSystemCharacterSet) {
    window->setTitle("Caf\xe9");
    EXPECT_EQ(window->title(), "Caf\xe9");
}

TEST_F(WindowTest, MenuItemsHandTheirReturnCodesToTheApplication) {
    window->setMenus({{"Project", {{"About", "?", 2}, {"", "", 0, true}, {"Quit", "Q", 3}}},
                      {"Users", {{"Add User", "", 7}}}});
    window->open();
    EXPECT_EQ(window->menuShortcut(3), "Ctrl+Q");
    EXPECT_EQ(window->menuShortcut(7), "");
    EXPECT_TRUE(window->chooseMenuItem(3));
    EXPECT_TRUE(window->chooseMenuItem(7));
    EXPECT_FALSE(window->chooseMenuItem(99));
    EXPECT_EQ(app.processInput().returnCode, 3);
    EXPECT_EQ(app.processInput().returnCode, 7);
    window->setSleep(true);
    EXPECT_FALSE(window->chooseMenuItem(2));
}

TEST_F(WindowTest, MenuCommandKeyTypedIntoTheWindow) {
    window->setMenus({{"Project", {{"About", "?", 2}, {"Quit", "Q", 3}}}});
    window->open();
    app.processInput();
    QTest::keyClick(window->qwidget()->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(app.processInput().returnCode, 3);
}

TEST_F(WindowTest, LabelShortcutTypedIntoTheWindowPressesTheButton) {
    int released = 0;
    button->setOnRelease([&] { ++released; });
    window->open();
    app.processInput();
    QTest::keyClick(window->qwidget()->windowHandle(), Qt::Key_O, Qt::AltModifier);
    // The button shows itself pressed for a moment before it is released.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            app.processInput();
            return released == 1;
        },
        2000));
}

TEST_F(WindowTest, ReturnPressesTheDefaultButtonButNotInsideAField) {
    int released = 0;
    button->setOnRelease([&] { ++released; });
    window->setDefaultButton(button);
    window->open();
    app.processInput();
    ASSERT_TRUE(first->pressReturn());
    EXPECT_EQ(released, 0) << "the field takes its Return itself";
    window->setActiveObject(nullptr);
    QTest::keyClick(window->qwidget()->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(released, 1);
}

TEST_F(WindowTest, DialogStandsCentredOverItsParentAndIsTransientForIt) {
    window->qwidget()->setGeometry(100, 80, 640, 480);
    window->open();
    tk::Window& dialog = app.adopt(std::make_unique<tk::Window>());
    dialog.setRoot(std::make_unique<tk::Group>()).addNew<tk::StringField>();
    dialog.setParentWindow(window);
    EXPECT_EQ(dialog.parentWindow(), window);
    dialog.open();
    app.processInput();
    EXPECT_EQ(dialog.qwidget()->windowHandle()->transientParent(),
              window->qwidget()->windowHandle());
    const QPoint offset =
        dialog.qwidget()->frameGeometry().center() - window->qwidget()->frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2);
    EXPECT_FALSE(dialog.asleep()) << "a sleeping parent leaves its dialogs awake";
    window->setSleep(true);
    EXPECT_FALSE(dialog.asleep());
    window->setSleep(false);
}

TEST(WindowIdentifier, FourCharactersFromTheNumber) {
    EXPECT_EQ(tk::identifierText(0x534C4447), "SLDG");
    EXPECT_EQ(tk::identifierText(0x50574447), "PWDG");
}

TEST(WindowGeometry, RememberedUnderTheIdentifierBetweenRuns) {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(configHome, nullptr) << "settings must stay out of the user's home";
    std::filesystem::remove(std::filesystem::path(configHome) / "ToolkitTest" / "GEOM.ini");
    auto openWindow = [](tk::Application& app) -> tk::Window& {
        tk::Window& window = app.adopt(std::make_unique<tk::Window>());
        window.setIdentifier(0x54535431);  // "TST1"
        window.setRoot(std::make_unique<tk::Group>());
        window.setWidth(250);
        window.open();
        return window;
    };
    {
        tk::Application first;
        first.setTitle("ToolkitTest");
        first.setBaseName("GEOM");
        tk::Window& window = openWindow(first);
        EXPECT_EQ(window.width(), 250) << "the given width before anything is remembered";
        window.qwidget()->resize(321, 123);
        window.close();
    }
    tk::Application second;
    second.setTitle("ToolkitTest");
    second.setBaseName("GEOM");
    tk::Window& window = openWindow(second);
    EXPECT_EQ(window.width(), 321);
    EXPECT_EQ(window.qwidget()->height(), 123);
}

// Two running copies of the program each open the window remembered under one identifier
// (each window here stands for one copy: the slots are lock files, which separate
// descriptors lock apart as separate processes do).
TEST(WindowGeometry, ASecondRunningCopyOpensOffsetFromTheFirst) {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(configHome, nullptr) << "settings must stay out of the user's home";
    std::filesystem::remove(std::filesystem::path(configHome) / "ToolkitTest" / "COPY.ini");
    auto copy = [](tk::Application& app) -> tk::Window& {
        tk::Window& window = app.adopt(std::make_unique<tk::Window>());
        window.setIdentifier(0x54535432);  // "TST2"
        window.setRoot(std::make_unique<tk::Group>());
        return window;
    };
    auto application = [](tk::Application& app) {
        app.setTitle("ToolkitTest");
        app.setBaseName("COPY");
    };
    const QPoint place(100, 80);
    {
        tk::Application earlier;
        application(earlier);
        tk::Window& window = copy(earlier);
        window.open();
        window.qwidget()->setGeometry(QRect(place, QSize(300, 200)));
        window.close();
    }
    {
        tk::Application running;
        application(running);
        tk::Window& first = copy(running);
        tk::Window& second = copy(running);
        first.open();
        second.open();
        running.processInput();
        EXPECT_EQ(first.qwidget()->pos(), place);
        EXPECT_EQ(second.qwidget()->pos() - first.qwidget()->pos(), QPoint(32, 32));
        EXPECT_EQ(second.qwidget()->size(), first.qwidget()->size());

        // The first copy's place is the one remembered, wherever the second one stood.
        second.qwidget()->move(place + QPoint(200, 200));
        first.close();
        second.close();
    }
    tk::Application later;
    application(later);
    tk::Window& alone = copy(later);
    alone.open();
    // Where the first copy stood, give or take the frame the platform adds as it saves the
    // place; the second copy stood 200 pixels away.
    EXPECT_LE((alone.qwidget()->pos() - place).manhattanLength(), 8)
        << "alone again, at the place the first copy left";
}

TEST(WindowDisposal, DisposeHookRunsOnceWithTheApplication) {
    int disposed = 0;
    {
        tk::Application app;
        app.adopt(std::make_unique<tk::Window>()).setOnDispose([&] { ++disposed; });
        EXPECT_EQ(disposed, 0);
    }
    EXPECT_EQ(disposed, 1);
}

TEST_F(WindowTest, RendersToPng) {
    window->setTitle("Render");
    window->open();
    const std::string path = toolkit_test::outputPath("window.png");
    ASSERT_TRUE(window->renderToPng(path));
    EXPECT_TRUE(isPngFile(path));
    EXPECT_FALSE(window->renderToPng("/nonexistent-folder/x.png"));
}

}  // namespace
