#include <QWidget>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/toolkit/toolkit_test_support.h"
#include "toolkit/application.h"
#include "toolkit/group.h"
#include "toolkit/scroll_area.h"
#include "toolkit/settings_window.h"
#include "toolkit/spacer.h"
#include "toolkit/text.h"
#include "toolkit/two_column_list.h"
#include "toolkit/window.h"

namespace {

// Forgets what an earlier run of the tests remembered under this title.
void forgetSettings(const std::string& title) {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(configHome, nullptr) << "settings must stay out of the user's home";
    std::filesystem::remove_all(std::filesystem::path(configHome) / title);
}

TEST(ScrollArea, ScrollsToAMemberBelowTheVisiblePart) {
    tk::Window window;
    tk::Group& root = window.setRoot(std::make_unique<tk::Group>());
    tk::ScrollArea& area = root.addNew<tk::ScrollArea>();
    tk::Text* last = nullptr;
    for (int i = 0; i < 60; ++i) {
        last = &area.content().addNew<tk::Text>("line " + std::to_string(i));
    }
    window.qwidget()->resize(200, 150);
    window.open();
    EXPECT_EQ(area.scrollPosition(), 0);
    area.scrollTo(*last);
    EXPECT_GT(area.scrollPosition(), 0);
    area.scrollToTop();
    EXPECT_EQ(area.scrollPosition(), 0);
    area.scrollPages(1);
    const int page = area.scrollPosition();
    EXPECT_GT(page, 0);
    area.scrollPages(2);
    EXPECT_EQ(area.scrollPosition(), 3 * page);
    area.scrollPages(-1);
    EXPECT_EQ(area.scrollPosition(), 2 * page);
    area.scrollToEnd();
    const int end = area.scrollPosition();
    EXPECT_GT(end, 2 * page);
    area.scrollPages(1);
    EXPECT_EQ(area.scrollPosition(), end) << "no further than the end";
    area.scrollPages(-100);
    EXPECT_EQ(area.scrollPosition(), 0);
    EXPECT_FALSE(area.inCycleChain()) << "the window's keys scroll it, not its own";
    area.setBackground("/nonexistent/content.jpg");
    EXPECT_EQ(area.background(), "/nonexistent/content.jpg");
    EXPECT_FALSE(area.content().showsBackgroundPicture());
}

// The user view's list: seven rows of titles and values, from two tables.
class TwoColumnListTest : public ::testing::Test {
protected:
    std::array<const char*, 2> titles = {"User name", "Followers"};
    std::array<const char*, 2> values = {"Ann", "1234"};

    void fill(tk::TwoColumnList& list) {
        list.setDisplay([this](int row, std::string& first, std::string& second) {
            if (row >= 0 && row < 2) {
                first = titles[static_cast<std::size_t>(row)];
                second = values[static_cast<std::size_t>(row)];
            }
        });
        list.setRowCount(3);
    }
};

TEST_F(TwoColumnListTest, RowsComeFromTheDisplayFunction) {
    tk::TwoColumnList list;
    list.setCentred(true);
    fill(list);
    EXPECT_EQ(list.cell(0, 0), "User name");
    EXPECT_EQ(list.cell(1, 1), "1234");
    EXPECT_EQ(list.cell(2, 0), "") << "a row the function leaves alone stays empty";
    values[1] = "99";
    list.refresh();
    EXPECT_EQ(list.cell(1, 1), "99");
    EXPECT_TRUE(list.centred());
}

TEST_F(TwoColumnListTest, FirstColumnWidthIsRememberedUnderTheIdentifier) {
    forgetSettings("ListTest");
    auto showList = [this](tk::Application& app) -> tk::TwoColumnList& {
        tk::Window& window = app.adopt(std::make_unique<tk::Window>());
        tk::TwoColumnList& list =
            window.setRoot(std::make_unique<tk::Group>()).addNew<tk::TwoColumnList>();
        list.setIdentifier(0x4E4C3031);
        fill(list);
        window.open();
        return list;
    };
    int fitted = 0;
    {
        tk::Application app;
        app.setTitle("ListTest");
        app.setBaseName("QUIL");
        tk::TwoColumnList& list = showList(app);
        fitted = list.firstColumnWidth();
        EXPECT_GT(fitted, 0) << "as wide as its widest entry";
        list.setFirstColumnWidth(fitted + 37);
    }
    tk::Application app;
    app.setTitle("ListTest");
    app.setBaseName("QUIL");
    EXPECT_EQ(showList(app).firstColumnWidth(), fitted + 37);
}

TEST(SettingsWindow, SavedLookIsAppliedAndRemembered) {
    forgetSettings("LookTest");
    {
        tk::Application app;
        app.setTitle("LookTest");
        app.setBaseName("QUIL");
        app.openSettingsWindow();
        tk::SettingsWindow& settings = app.settingsWindow();
        ASSERT_TRUE(settings.isOpen());
        ASSERT_FALSE(settings.styleNames().empty());
        settings.chooseStyle("Fusion");
        settings.chooseFont("DejaVu Sans", 13);
        EXPECT_TRUE(settings.renderToPng(toolkit_test::outputPath("settings_window.png")));
        ASSERT_TRUE(settings.save());
        EXPECT_FALSE(settings.isOpen());
        EXPECT_EQ(app.styleName(), "Fusion");
        EXPECT_NE(app.fontDescription().find("DejaVu Sans,13"), std::string::npos);
    }
    tk::Application again;
    again.setTitle("LookTest");
    again.setBaseName("QUIL");
    EXPECT_EQ(again.styleName(), "Fusion");
    EXPECT_NE(again.fontDescription().find("DejaVu Sans,13"), std::string::npos);

    again.openSettingsWindow();
    again.settingsWindow().chooseFont("DejaVu Serif", 9);
    ASSERT_TRUE(again.settingsWindow().cancel());
    EXPECT_NE(again.fontDescription().find("DejaVu Sans,13"), std::string::npos);
    again.applyLook("", "");
}

// The settings file is replaced through a temporary file whenever it is written, so an
// unchanged inode shows that a start-up with the remembered look left the file alone.
TEST(SettingsWindow, AnUnchangedLookIsNotWrittenAgain) {
    forgetSettings("QuietLookTest");
    const std::filesystem::path file =
        std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "QuietLookTest" / "QUIL.ini";
    const auto inodeOf = [&file] {
        struct stat status {};
        return ::stat(file.c_str(), &status) == 0 ? status.st_ino : ino_t{0};
    };
    {
        tk::Application first;
        first.setTitle("QuietLookTest");
        first.setBaseName("QUIL");
    }
    const ino_t written = inodeOf();
    ASSERT_NE(written, ino_t{0}) << "the first start-up remembers the look";
    {
        tk::Application again;
        again.setTitle("QuietLookTest");
        again.setBaseName("QUIL");
        EXPECT_EQ(inodeOf(), written);
        again.applyLook("", "");
        EXPECT_EQ(inodeOf(), written);
        again.applyLook("Fusion", "DejaVu Sans,13,-1,5,400,0,0,0,0,0,0,0,0,0,0,1");
        EXPECT_NE(inodeOf(), written) << "a changed look is remembered";
        again.applyLook("", "");
    }
    tk::Application last;
    last.setTitle("QuietLookTest");
    last.setBaseName("QUIL");
    EXPECT_EQ(last.styleName(), "");
    EXPECT_EQ(last.fontDescription(), "");
}

}  // namespace
