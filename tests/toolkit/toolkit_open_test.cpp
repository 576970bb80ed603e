#include <gtest/gtest.h>

#include <cstdlib>

#include "toolkit/toolkit.h"

namespace {

// Without a display the platform library would end the process; opening must report it.
TEST(ToolkitOpen, FailsCleanlyWithoutADisplay) {
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const char* argv[] = {"quillon"};
    EXPECT_EQ(tk::Toolkit::open(1, argv), nullptr);
    EXPECT_FALSE(tk::Toolkit::isOpen());
}

TEST(ToolkitOpen, FailsForAPlatformThatIsNotInstalled) {
    setenv("QT_QPA_PLATFORM", "no-such-platform", 1);
    const char* argv[] = {"quillon"};
    EXPECT_EQ(tk::Toolkit::open(1, argv), nullptr);
}

TEST(ToolkitOpen, OpensOnceOnTheOffscreenPlatformAndLeavesTheArgumentsAlone) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const char* argv[] = {"quillon", "debug", "-platform", "offscreen"};
    auto toolkit = tk::Toolkit::open(4, argv);
    ASSERT_NE(toolkit, nullptr);
    EXPECT_TRUE(tk::Toolkit::isOpen());
    EXPECT_EQ(tk::Toolkit::open(4, argv), nullptr) << "a second toolkit cannot open";
    EXPECT_STREQ(argv[1], "debug");
    EXPECT_STREQ(argv[2], "-platform");
    toolkit.reset();
    EXPECT_FALSE(tk::Toolkit::isOpen());
}

}  // namespace
