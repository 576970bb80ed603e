/*
 * Tests the settings readers one by one. tweetsPerPageFrom reads like atoi, caps at 1000, has no
 * floor, and gives 2 when absent. keyringFrom, setThemeBackgrounds and adoptLocaleCharset are
 * checked against the table cases and environment variables below.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ostream>
#include <string>

#include "app/locale_charset.h"
#include "app/settings.h"
#include "tests/app/program_fixture.h"

namespace {

struct PageSizeCase {
    const char* name;
    const char* value;  // nullptr: the setting is absent
    int expected;
};

// Lets gtest name a failing case by its name rather than dumping the struct's bytes.
void PrintTo(const PageSizeCase& c, std::ostream* out) {
    *out << c.name;
}

class TweetsPerPage : public ::testing::TestWithParam<PageSizeCase> {};

// Per the cases: leading blanks and a sign are accepted, parsing stops at the first non-digit,
// text without digits gives 0, negatives pass through, and a huge negative gives INT_MIN while a
// huge positive gives the cap.
TEST_P(TweetsPerPage, ReadsAsAtoiWithTheCapAndNoFloor) {
    EXPECT_EQ(tweetsPerPageFrom(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, TweetsPerPage,
    ::testing::Values(PageSizeCase{"Absent", nullptr, 2}, PageSizeCase{"Twenty", "20", 20},
                      PageSizeCase{"Cap", "1000", 1000}, PageSizeCase{"AboveCap", "1001", 1000},
                      PageSizeCase{"FiveThousand", "5000", 1000},
                      PageSizeCase{"Huge", "99999999999999999999", 1000},
                      PageSizeCase{"Negative", "-5", -5}, PageSizeCase{"Zero", "0", 0},
                      PageSizeCase{"Letters", "abc", 0}, PageSizeCase{"Empty", "", 0},
                      PageSizeCase{"BlanksAndSign", "  +7 tweets", 7},
                      PageSizeCase{"StopsAtNonDigit", "12abc", 12},
                      PageSizeCase{"HugeNegative", "-99999999999999999999", INT_MIN}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyringSetting, OnlyTheNumberZeroKeepsTheSecretsInTheFile) {
    struct Case {
        const char* value;  // nullptr: the setting is absent
        bool keyring;
    };
    for (const Case& c :
         {Case{nullptr, true}, Case{"0", false}, Case{" 0\t", false}, Case{"00", false},
          Case{"1", true}, Case{"", true}, Case{"   ", true}, Case{"no", true}, Case{"0x", true}}) {
        // Only values reading as the number zero, with blanks around them allowed ("0", " 0\t",
        // "00"), turn the keyring off; empty, blank-only, "no" and "0x" keep it on.
        EXPECT_EQ(keyringFrom(c.value), c.keyring) << (c.value != nullptr ? c.value : "absent");
    }
}

TEST(Theme, DefaultExactlyMeansNoPictures) {
    struct Case {
        const char* theme;
        const char* content;
        const char* tweet;
    };
    for (const Case& c :
         {Case{"default", "", ""}, Case{"Default", "Default/content.jpg", "Default/tweet.jpg"},
          Case{"/themes/dark", "/themes/dark/content.jpg", "/themes/dark/tweet.jpg"}}) {
        ShellSettings settings;
        settings.theme = c.theme;
        // Only lowercase "default" leaves both backgrounds empty; any other theme, including
        // "Default", gets "/content.jpg" and "/tweet.jpg" appended.
        setThemeBackgrounds(settings);
        EXPECT_EQ(settings.contentBackground, c.content) << c.theme;
        EXPECT_EQ(settings.tweetBackground, c.tweet) << c.theme;
    }
}

TEST(LocaleCharset, SetCharsetIsLeftAlone) {
    // An already set Charset wins over a UTF-8 LC_ALL and is returned unchanged.
    ScopedEnvironmentVariable charset("Charset", "ISO-8859-15");
    ScopedEnvironmentVariable locale("LC_ALL", "C.UTF-8");
    EXPECT_STREQ(adoptLocaleCharset(), "ISO-8859-15");
    EXPECT_STREQ(std::getenv("Charset"), "ISO-8859-15");
}

TEST(LocaleCharset, UnsetCharsetFollowsAUtf8Locale) {
    // A nullptr value unsets Charset for the test, so the locale decides.
    ScopedEnvironmentVariable charset("Charset", nullptr);
    ScopedEnvironmentVariable locale("LC_ALL", "C.UTF-8");
    EXPECT_STREQ(adoptLocaleCharset(), "UTF-8");
    EXPECT_STREQ(std::getenv("Charset"), "UTF-8");
}

TEST(LocaleCharset, CLocaleLeavesCharsetUnset) {
    for (const char* name : {"C", "POSIX"}) {
        ScopedEnvironmentVariable charset("Charset", nullptr);
        ScopedEnvironmentVariable locale("LC_ALL", name);
        // The C and POSIX locales give an empty string and leave Charset unset.
        EXPECT_STREQ(adoptLocaleCharset(), "") << name;
        EXPECT_EQ(std::getenv("Charset"), nullptr) << name;
    }
}

}  // namespace
