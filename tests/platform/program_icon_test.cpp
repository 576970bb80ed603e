#include "platform/program_icon.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/scoped_environment.h"
#include "tests/toolkit/toolkit_test_support.h"

namespace {

struct NameCase {
    const char* label;
    int argc;
    const char* first;
    const char* name;
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.label;
}

class ProgramName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ProgramName, FromTheFirstArgument) {
    const NameCase& c = GetParam();
    const char* argv[] = {c.first, nullptr};
    EXPECT_EQ(platform::programName(c.argc, argv), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ProgramName,
    ::testing::Values(NameCase{"Plain", 1, "quillon", "quillon"},
                      NameCase{"WithFolder", 1, "./build/app/Quillon", "Quillon"},
                      NameCase{"Debugger", 1, "gdb", "Quillon"},
                      NameCase{"DebuggerWithFolder", 1, "/usr/bin/gdb", "Quillon"},
                      NameCase{"NotTheDebugger", 1, "gdbx", "gdbx"},
                      NameCase{"NoArguments", 0, "ignored", "Quillon"},
                      NameCase{"EmptyArgument", 1, "", "Quillon"}));

std::string writeIcon(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
    return path;
}

TEST(ProgramIcon, ToolTypesFromNameValueLines) {
    const auto icon = platform::ProgramIcon::loadFile(
        writeIcon(toolkit_test::outputPath("tooltypes.conf"),
                  "ACCOUNT=alice\r\n# CACHE=commented out\n\nTHEME=\nVIEWER=eog --new=1\n"
                  "DONOTWAIT\naccount=second\n"));
    ASSERT_NE(icon, nullptr);
    EXPECT_STREQ(icon->toolType("ACCOUNT"), "alice") << "line end and case do not matter";
    EXPECT_STREQ(icon->toolType("Account"), "alice") << "the first entry of a name counts";
    EXPECT_STREQ(icon->toolType("THEME"), "") << "present with the empty value";
    EXPECT_STREQ(icon->toolType("VIEWER"), "eog --new=1");
    EXPECT_STREQ(icon->toolType("DONOTWAIT"), "");
    EXPECT_EQ(icon->toolType("CACHE"), nullptr);
    EXPECT_EQ(icon->toolType("TWEETS_PER_PAGE"), nullptr);
}

TEST(ProgramIcon, MissingIconIsNone) {
    // No user's settings either.
    ScopedEnvironmentVariable config("XDG_CONFIG_HOME", "/nonexistent/config");
    EXPECT_EQ(platform::ProgramIcon::loadFile("/nonexistent/quillon.conf"), nullptr);
    EXPECT_EQ(platform::ProgramIcon::load("no-such-program-here"), nullptr);
}

TEST(ProgramIcon, FoundBesideTheExecutableUnderTheProgramName) {
    const std::string folder = platform::executableFolder();
    ASSERT_FALSE(folder.empty());
    const std::string path = writeIcon(folder + "/icon-test-program.conf", "CACHE=t:\n");
    const auto icon = platform::ProgramIcon::load("icon-test-program");
    std::filesystem::remove(path);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->path(), path);
    EXPECT_STREQ(icon->toolType("CACHE"), "t:");
}

}  // namespace
