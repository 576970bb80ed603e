#include "platform/commands.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "diag/debug_log.h"
#include "platform/desktop_programs.h"
#include "tests/support/log_recorder.h"
#include "tests/support/scoped_environment.h"
#include "tests/toolkit/toolkit_test_support.h"
#include "toolkit/string_field.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"
#include "toolkit/window_registry.h"

namespace {

namespace fs = std::filesystem;

// A harmless program in place of the viewer and the browser: it writes its arguments, one a
// line, to the file named by RECORD_FILE and ends with status 3.
class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        // ctest runs the tests side by side: each has files and settings of its own.
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const std::string config = toolkit_test::outputPath("config-" + test);
        m_config.set(config.c_str());
        recorder = toolkit_test::outputPath("record-" + test + ".sh");
        std::ofstream(recorder)
            << "#!/bin/sh\n"
               "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$RECORD_FILE.part\"\n"
               "mv \"$RECORD_FILE.part\" \"$RECORD_FILE\"\n"
               "exit 3\n";
        chmod(recorder.c_str(), 0755);
        fs::remove_all(config);
        record = toolkit_test::outputPath("recorded-" + test + ".txt");
        fs::remove(record);
        m_recordFile.set(record.c_str());
    }
    void TearDown() override { tk::Toolkit::clearScheduledInput(); }

    std::vector<std::string> recorded() const {
        std::vector<std::string> lines;
        std::ifstream file(record);
        for (std::string line; std::getline(file, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // A detached program writes its record some time later.
    bool waitForRecord() const {
        for (int i = 0; i < 200 && !fs::exists(record); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return fs::exists(record);
    }

    std::string recorder;
    std::string record;
    LogRecorder log;

private:
    // Set by SetUp; what was there comes back after the test.
    ScopedEnvironmentVariable m_config{"XDG_CONFIG_HOME", nullptr};
    ScopedEnvironmentVariable m_recordFile{"RECORD_FILE", nullptr};
};

TEST_F(Commands, FileNameReachesTheProgramAsOneArgumentUnchanged) {
    const char* name = "/tmp/my pic's; $(touch x) `id` *.jpg";
    EXPECT_EQ(platform::runCommand(recorder, name), 3) << "waits and reports the status";
    EXPECT_EQ(recorded(), (std::vector<std::string>{name}));
}

TEST_F(Commands, CommandMayCarryItsOwnArguments) {
    EXPECT_EQ(platform::runCommand(recorder + "  --one\ttwo", "pic.jpg"), 3);
    EXPECT_EQ(recorded(), (std::vector<std::string>{"--one", "two", "pic.jpg"}));
}

TEST_F(Commands, MultiviewStandsForTheDesktopViewer) {
    platform::setViewerProgram(recorder + " --viewer");
    EXPECT_EQ(platform::runCommand("Multiview", "t:photo.jpg"), 3);
    EXPECT_EQ(recorded(), (std::vector<std::string>{"--viewer", "t:photo.jpg"}));
    fs::remove(record);
    EXPECT_EQ(platform::runCommand("MULTIVIEW", "a.jpg"), 3);
    EXPECT_EQ(recorded(), (std::vector<std::string>{"--viewer", "a.jpg"}));
    platform::setViewerProgram("");
    EXPECT_EQ(platform::viewerProgram(), "xdg-open");
}

TEST_F(Commands, ProgramThatCannotStartGivesMinusOne) {
    EXPECT_EQ(platform::runCommand("/nonexistent/viewer", "x.jpg"), -1);
    EXPECT_EQ(platform::runCommand("   ", "x.jpg"), -1);
}

TEST_F(Commands, WebAddressGoesToTheLinkProgram) {
    platform::setLinkProgram(recorder);
    const char* address = "https://example.com/a?b=1&c=$(id)";
    ASSERT_TRUE(platform::openName(std::string("URL:") + address));
    ASSERT_TRUE(waitForRecord());
    EXPECT_EQ(recorded(), (std::vector<std::string>{address}));
}

TEST_F(Commands, AddressInTheSystemCharacterSetReachesTheBrowserInUtf8) {
    platform::setLinkProgram(recorder);
    ASSERT_TRUE(platform::openName("url:HTTP://example.com/caf\xe9"));
    ASSERT_TRUE(waitForRecord());
    EXPECT_EQ(recorded(), (std::vector<std::string>{"HTTP://example.com/caf\xc3\xa9"}));
}

TEST_F(Commands, OtherSchemesAreRefusedWithAStatusMessage) {
    platform::setLinkProgram(recorder);
    for (const char* name :
         {"URL:file:///etc/passwd", "URL:javascript:alert(1)", "URL:ftp://example.com/",
          "URL:mailto:a@b.c", "URL:", "URL:httpx://example.com", "URL:/usr/bin/xterm"}) {
        const std::size_t before = log.shown().size();
        EXPECT_FALSE(platform::openName(name)) << name;
        ASSERT_EQ(log.shown().size(), before + 1) << name;
        EXPECT_EQ(log.lastShown(), "Only web addresses (http, https) are opened");
    }
    EXPECT_FALSE(platform::openName("keys.dat")) << "only the URL: handler is provided";
}

TEST_F(Commands, OpenUrlSettingsLetTheUserSetTheLinkProgram) {
    platform::setLinkProgram("xdg-open");
    tk::Toolkit::scheduleInput([] {
        const auto windows = tk::openWindows();
        ASSERT_EQ(windows.size(), 1u);
        tk::Window* window = windows.front();
        EXPECT_EQ(window->title(), "Program for links");
        EXPECT_TRUE(window->renderToPng(toolkit_test::outputPath("link_program.png")));
        auto* field = static_cast<tk::StringField*>(window->activeObject());
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->contents(), "xdg-open");
        field->setContents("");
        field->type("firefox --new-window");
        field->pressReturn();
    });
    EXPECT_EQ(platform::runCommand("sys:prefs/openurl"), 0);
    EXPECT_TRUE(tk::openWindows().empty());
    EXPECT_EQ(platform::linkProgram(), "firefox --new-window");
    platform::setLinkProgram("");
}

}  // namespace
