/*
 * Feeds single raw header lines, each ending in CRLF, to the client's header handler through the
 * test peer and checks three effects. A 'date: ' line in lower case sets the clock offset to
 * service time minus local time. A Content-Length line in any letter case restarts the byte
 * counters. Set-cookie lines reach the debug log without their values. The byte counters are
 * static members of ApiClient, so the fixture clears them before each test to keep values from
 * leaking between tests.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "diag/debug_log.h"
#include "tests/api/api_client_test_peer.h"
#include "tests/support/log_recorder.h"

namespace {

// A "date" value for the UTC clock moved by the given seconds, as the service writes it.
std::string serviceDate(long shiftSeconds) {
    // gmtime_r yields UTC fields, so the fixed 'GMT' suffix is accurate and parsing the text
    // should give local time plus shiftSeconds.
    std::time_t when = std::time(nullptr) + shiftSeconds;
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return text;
}

class ResponseHeaderTest : public ::testing::Test {
protected:
    // Both counters are static and shared by every ApiClient, so they must be zeroed here rather
    // than relying on the fresh client member.
    void SetUp() override {
        ApiClient::bytesReceived = 0;
        ApiClient::bytesExpected = 0;
    }
    ApiClient client;
};

TEST_F(ResponseHeaderTest, LowerCaseDateSetsTheClockOffset) {
    ApiClientTestPeer::header(client, "date: " + serviceDate(30) + "\r\n");
    // The clock may tick between writing the date and reading it.
    EXPECT_GE(client.timeOffset(), 29);
    EXPECT_LE(client.timeOffset(), 30);

    // A negative shift checks that the offset may go below zero; the one-second slack sits on the
    // lower side because the local clock can only have moved forward.
    ApiClientTestPeer::header(client, "date: " + serviceDate(-600) + "\r\n");
    EXPECT_GE(client.timeOffset(), -601);
    EXPECT_LE(client.timeOffset(), -600);
}

TEST_F(ResponseHeaderTest, OtherSpellingsOfDateLeaveTheOffsetAlone) {
    ApiClientTestPeer::header(client, "date: " + serviceDate(100) + "\r\n");
    std::int32_t offset = client.timeOffset();
    // A non-zero offset is required first, so that an unchanged value can be told apart from a
    // reset to zero.
    ASSERT_NE(offset, 0);
    // Only the exact prefix 'date: ' counts: the capitalised, upper-case, no-blank and other-name
    // variants must all leave the earlier offset as it was.
    for (const char* prefix : {"Date: ", "DATE: ", "date:", "x-date: "}) {
        ApiClientTestPeer::header(client, prefix + serviceDate(5000) + "\r\n");
        EXPECT_EQ(client.timeOffset(), offset) << prefix;
    }
}

TEST_F(ResponseHeaderTest, UnreadableDateResetsTheOffset) {
    ApiClientTestPeer::header(client, "date: " + serviceDate(100) + "\r\n");
    ASSERT_NE(client.timeOffset(), 0);
    LogRecorder status;
    // A failed parse resets the offset to zero instead of keeping the previous value, and the
    // parser's status message is shown.
    ApiClientTestPeer::header(client, "date: garbage\r\n");
    EXPECT_EQ(client.timeOffset(), 0);
    EXPECT_EQ(status.lastShown(), "Error parsing twitter date");
}

TEST_F(ResponseHeaderTest, DateFarOutsideTheOffsetRangeResetsIt) {
    ApiClientTestPeer::header(client, "date: " + serviceDate(100) + "\r\n");
    // The year is readable but far outside what the offset can hold, so the offset is expected to
    // fall back to zero.
    ApiClientTestPeer::header(client, "date: Sun, 13 Dec 2000000000 02:29:16 GMT\r\n");
    EXPECT_EQ(client.timeOffset(), 0);
}

TEST_F(ResponseHeaderTest, ContentLengthInAnyCaseRestartsTheCounters) {
    // A length beyond INT32_MAX is expected to saturate at INT32_MAX rather than wrap;
    // bytesReceived is preset to 500 so its reset to zero is visible.
    const struct {
        const char* line;
        std::int32_t expected;
    } cases[] = {
        {"Content-Length: 1234\r\n", 1234},
        {"content-length: 77\r\n", 77},
        {"CONTENT-LENGTH: 5\r\n", 5},
        {"content-length: 99999999999999\r\n", INT32_MAX},
    };
    for (const auto& c : cases) {
        ApiClient::bytesReceived = 500;
        ApiClientTestPeer::header(client, c.line);
        EXPECT_EQ(ApiClient::bytesReceived, 0u) << c.line;
        EXPECT_EQ(ApiClient::bytesExpected, c.expected) << c.line;
    }
}

TEST_F(ResponseHeaderTest, OtherHeadersLeaveTheCountersAlone) {
    ApiClient::bytesReceived = 500;
    ApiClient::bytesExpected = 42;
    ApiClientTestPeer::header(client, "Content-Type: application/json\r\n");
    ApiClientTestPeer::header(
        client, "content-length:12\r\n");  // no blank: not the header the service sends
    EXPECT_EQ(ApiClient::bytesReceived, 500u);
    EXPECT_EQ(ApiClient::bytesExpected, 42);
}

// The cookie values must be absent while an ordinary header shows in full, which proves that
// logging took place at all.
TEST_F(ResponseHeaderTest, CookieLinesAreLoggedWithoutTheirValue) {
    LogRecorder log;
    log.record([&] {
        ApiClientTestPeer::header(client, "set-cookie: session=s3cr3tvalue; Secure\r\n");
        ApiClientTestPeer::header(client, "Set-Cookie: other=an0thervalue\r\n");
        ApiClientTestPeer::header(client, "x-served-by: sim\r\n");
    });
    const std::string out = log.text();
    EXPECT_EQ(out.find("s3cr3tvalue"), std::string::npos);
    EXPECT_EQ(out.find("an0thervalue"), std::string::npos);
    EXPECT_NE(out.find("x-served-by: sim"), std::string::npos);
}

}  // namespace
