#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/scoped_environment.h"
#include "toolkit/toolkit.h"

namespace {

// A display number with no X server behind it.
constexpr const char* kStaleDisplay = ":87";

// The variables that choose the platform (unset for nullptr), put back when the test ends.
class PlatformEnvironment {
public:
    PlatformEnvironment(const char* platforms, const char* display)
        : m_platforms("QT_QPA_PLATFORM", platforms), m_display("DISPLAY", display) {}

private:
    ScopedEnvironmentVariable m_wayland{"WAYLAND_DISPLAY", nullptr};
    ScopedEnvironmentVariable m_session{"XDG_SESSION_TYPE", nullptr};
    ScopedEnvironmentVariable m_platforms;
    ScopedEnvironmentVariable m_display;
};

// Without a display the platform library would end the process; opening must report it.
struct Refusal {
    const char* name;
    const char* platforms;  // QT_QPA_PLATFORM, or nullptr for the session's default
    const char* display;
    const char* reason;  // part of the failure text
};

class ToolkitRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(ToolkitRefusal, FailsCleanlyWithAMessage) {
    const Refusal& refusal = GetParam();
    const PlatformEnvironment environment(refusal.platforms, refusal.display);
    const char* argv[] = {"quillon"};
    EXPECT_EQ(tk::Toolkit::open(1, argv), nullptr);
    EXPECT_FALSE(tk::Toolkit::isOpen());
    EXPECT_NE(tk::Toolkit::openFailure().find(refusal.reason), std::string::npos)
        << tk::Toolkit::openFailure();
}

INSTANTIATE_TEST_SUITE_P(
    NoWindowCanBeShown, ToolkitRefusal,
    ::testing::Values(Refusal{"NoDisplay", nullptr, nullptr, "DISPLAY is not set"},
                      Refusal{"StaleDisplay", nullptr, kStaleDisplay, "no X server answers"},
                      Refusal{"StaleDisplayAsked", "xcb", kStaleDisplay, kStaleDisplay},
                      Refusal{"PluginMissing", "no-such-platform", nullptr, "no-such-platform"},
                      Refusal{"NoneOfAList", "no-such-platform;xcb", kStaleDisplay,
                              "no X server answers"}),
    [](const auto& info) { return std::string(info.param.name); });

// A list opens on the first platform that can start, as Qt tries them in order.
class ToolkitPlatformList : public ::testing::TestWithParam<const char*> {};

TEST_P(ToolkitPlatformList, OpensOnTheOffscreenPlatform) {
    const PlatformEnvironment environment(GetParam(), kStaleDisplay);
    const char* argv[] = {"quillon"};
    auto toolkit = tk::Toolkit::open(1, argv);
    ASSERT_NE(toolkit, nullptr) << tk::Toolkit::openFailure();
    EXPECT_EQ(tk::Toolkit::openFailure(), "");
}

INSTANTIATE_TEST_SUITE_P(Lists, ToolkitPlatformList,
                         ::testing::Values("offscreen;xcb", "xcb;offscreen"));

TEST(ToolkitOpen, OpensOnceOnTheOffscreenPlatformAndLeavesTheArgumentsAlone) {
    const PlatformEnvironment environment("offscreen", nullptr);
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
