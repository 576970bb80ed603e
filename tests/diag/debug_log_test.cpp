#include "diag/debug_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SinkCall {
    std::string name, message, value;
};

class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        setDebugEnabled(false);
        setLogSink([this](std::string_view n, std::string_view m, std::string_view v) {
            calls.push_back({std::string(n), std::string(m), std::string(v)});
        });
    }
    void TearDown() override {
        setLogSink(nullptr);
        setDebugEnabled(false);
    }
    std::vector<SinkCall> calls;
};

std::string logged(bool enabled, auto&& action) {
    setDebugEnabled(enabled);
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

TEST_F(DebugLogTest, LineFormatKeepsEmptyParentheses) {
    EXPECT_EQ(logged(true, [] { debugLog("Main", "Application starts", "", 2); }),
              "Main: Application starts ()\n");
    EXPECT_EQ(logged(true, [] { debugLog("oAuth", "Nonce", "abc", 1); }), "oAuth: Nonce (abc)\n");
}

TEST_F(DebugLogTest, IntegerValuesAreDecimal) {
    EXPECT_EQ(logged(true, [] { debugLog("X", "n", -1, 2); }), "X: n (-1)\n");
    EXPECT_EQ(logged(true, [] { debugLog("X", "n", INT32_MIN, 2); }), "X: n (-2147483648)\n");
}

TEST_F(DebugLogTest, LevelsDecideLineAndSink) {
    struct Case {
        int level;
        bool enabled;
        bool printed;
        bool sunk;
    };
    const Case cases[] = {
        {0, false, false, true},  {0, true, true, true},    {1, true, true, false},
        {1, false, false, false}, {2, true, true, false},   {-5, true, true, false},
        {3, true, false, false},  {3, false, false, false},
    };
    for (const Case& c : cases) {
        calls.clear();
        std::string out = logged(c.enabled, [&] { debugLog("N", "M", "V", c.level); });
        EXPECT_EQ(!out.empty(), c.printed) << "level " << c.level << " enabled " << c.enabled;
        EXPECT_EQ(calls.size(), c.sunk ? 1u : 0u) << "level " << c.level;
    }
}

TEST_F(DebugLogTest, SinkGetsNameMessageAndValue) {
    debugLog("ApiClient::performGet", "Twitter returned: Not found", 404, 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "ApiClient::performGet");
    EXPECT_EQ(calls[0].message, "Twitter returned: Not found");
    EXPECT_EQ(calls[0].value, "404");
}

TEST_F(DebugLogTest, OnlyExactFirstArgumentDebugSwitchesOn) {
    struct Case {
        std::vector<const char*> argv;
        bool on;
    };
    const Case cases[] = {
        {{"quillon"}, false},
        {{"quillon", "debug"}, true},
        {{"quillon", "DEBUG"}, false},
        {{"quillon", "debugx"}, false},
        {{"quillon", "x", "debug"}, false},
        {{"quillon", "debug", "x"}, true},
    };
    for (const Case& c : cases) {
        setDebugEnabled(false);
        evaluateDebugArgument(static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_EQ(debugEnabled(), c.on) << c.argv.size();
    }
}

}  // namespace
