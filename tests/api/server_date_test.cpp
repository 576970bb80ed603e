/*
 * Checks parseServerDate against the date format the service sends. A well-formed line maps to the
 * time_t that mktime gives for the same fields read as local standard time. An unknown or
 * lower-case month falls back to December of the previous year. Malformed or out-of-range input
 * returns zero and shows a status message carrying the offending text.
 */
#include "api/server_date.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "tests/support/log_recorder.h"

namespace {

// tm_isdst is fixed at 0 so mktime makes no daylight-saving guess; the expectations therefore
// treat the parsed fields as local standard time.
std::time_t localMktime(int year, int month, int day, int hour, int minute, int second) {
    std::tm broken{};
    broken.tm_year = year - 1900;
    broken.tm_mon = month - 1;
    broken.tm_mday = day;
    broken.tm_hour = hour;
    broken.tm_min = minute;
    broken.tm_sec = second;
    broken.tm_isdst = 0;
    return std::mktime(&broken);
}

TEST(ParseServerDate, ReadsTheServiceFormat) {
    // A trailing CRLF is accepted, since header lines arrive with one.
    EXPECT_EQ(parseServerDate("Sun, 13 Dec 2026 02:29:16 GMT\r\n"),
              localMktime(2026, 12, 13, 2, 29, 16));
    // Two readings differ by the clock difference alone.
    EXPECT_EQ(parseServerDate("Sun, 13 Dec 2026 02:29:46 GMT") -
                  parseServerDate("Sun, 13 Dec 2026 02:29:16 GMT"),
              30);
}

TEST(ParseServerDate, UnknownMonthBecomesDecemberOfThePreviousYear) {
    EXPECT_EQ(parseServerDate("Sun, 13 Foo 2026 02:29:16 GMT"),
              localMktime(2025, 12, 13, 2, 29, 16));
    // Month names are case-sensitive.
    EXPECT_EQ(parseServerDate("Sun, 13 dec 2026 02:29:16 GMT"),
              localMktime(2025, 12, 13, 2, 29, 16));
}

TEST(ParseServerDate, IncompleteOrAbsurdDatesAreZeroWithAMessage) {
    const char* const cases[] = {
        "garbage",
        "",
        "Sun, 13 Dec 2026 02:29:16",  // no zone
        "Sun, 13 Dec 2026 02-29-16 GMT",
        "Sun, 13 Dec 99999999999999999999 02:29:16 GMT",
    };
    for (const char* text : cases) {
        LogRecorder status;
        EXPECT_EQ(parseServerDate(text), 0) << text;
        EXPECT_EQ(status.lastShown(), "Error parsing twitter date") << text;
        ASSERT_FALSE(status.shown().empty());
        // The shown value is the exact input, including the empty string.
        EXPECT_EQ(status.shown().back().value, text);
    }
}

TEST(ParseServerDate, OverlongWordsDoNotOverflow) {
    std::string longWord(5000, 'x');
    // Words far longer than any field must make the parse fail with zero rather than run past a
    // buffer.
    EXPECT_EQ(parseServerDate(longWord + " 13 " + longWord + " 2026 02:29:16 " + longWord), 0);
}

}  // namespace
