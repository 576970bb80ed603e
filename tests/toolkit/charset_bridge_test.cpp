#include "toolkit/charset_bridge.h"

#include <gtest/gtest.h>

#include "tests/support/scoped_environment.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using tk::detail::fromQt;
using tk::detail::toQt;
using tk::detail::toQtWithOffsets;

// Each test starts without "Charset"; what was there comes back afterwards.
class CharsetBridge : public ::testing::Test {
protected:
    ScopedEnvironmentVariable charset{"Charset", nullptr};
};

TEST_F(CharsetBridge, LatinOneByDefaultBothWays) {
    const QString shown = toQt("caf\xe9");
    EXPECT_EQ(shown, QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(fromQt(shown), "caf\xe9");
}

TEST_F(CharsetBridge, CharacterOutsideTheSetBecomesQuestionMark) {
    EXPECT_EQ(fromQt(QString::fromUtf8("5 \xe2\x82\xac!")), "5 ?!");
}

TEST_F(CharsetBridge, FollowsTheCharsetVariable) {
    charset.set("ISO-8859-15");
    EXPECT_EQ(toQt("\xa4"), QString::fromUtf8("\xe2\x82\xac"));
    EXPECT_EQ(fromQt(QString::fromUtf8("\xe2\x82\xac")), "\xa4");
}

TEST_F(CharsetBridge, UnknownCharsetStillShowsEveryByte) {
    charset.set("NO-SUCH-SET");
    EXPECT_EQ(toQt("a\xe9"), QString::fromUtf8("a\xc3\xa9"));
}

// Each character's offset is that of its first byte; one beyond the first plane takes two
// UTF-16 units, both at its first byte. The set's name is taken in either spelling.
TEST_F(CharsetBridge, OffsetsPointAtTheBytesOfEachCharacter) {
    const struct {
        const char* set;
        const char* text;
        std::vector<int> offsets;
    } cases[] = {
        {"UTF-8",
         "a\xc3\xa9\xe2\x82\xac"
         "b",
         {0, 1, 3, 6}},  // "a", "é", "€", "b"
        {"utf8",
         "a\xf0\x9f\x98\x80"
         "b",
         {0, 1, 1, 5}},  // "a", "😀", "b"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        charset.set(c.set);
        const auto decoded = toQtWithOffsets(c.text);
        EXPECT_EQ(decoded.text, QString::fromUtf8(c.text));
        EXPECT_EQ(decoded.byteOffsets, c.offsets);
    }
}

TEST_F(CharsetBridge, CharacterBeyondTheFirstPlaneCrossesBothWays) {
    charset.set("utf8");
    EXPECT_EQ(toQt("\xf0\x9f\x98\x80"), QString::fromUtf8("\xf0\x9f\x98\x80"));
    EXPECT_EQ(fromQt(QString::fromUtf8("\xc3\xa9\xf0\x9f\x98\x80")), "\xc3\xa9\xf0\x9f\x98\x80");
}

TEST_F(CharsetBridge, MalformedUtf8ShowsAQuestionMarkPerBrokenByte) {
    struct Case {
        const char* bytes;
        const char* shown;
    };
    charset.set("UTF-8");
    for (const Case& c : {
             Case{"a\xff", "a?"}, Case{"\xc3", "?"},  // cut short
             Case{"\xc0\xaf", "??"},                  // overlong "/"
             Case{"\xed\xa0\x80", "???"},             // a surrogate
             Case{"\xc3\xa9\xe9", "\xc3\xa9?"},       // a Latin-1 byte after a good "é"
         }) {
        EXPECT_EQ(toQt(c.bytes), QString::fromUtf8(c.shown)) << c.bytes;
        EXPECT_EQ(toQtWithOffsets(c.bytes).text, QString::fromUtf8(c.shown)) << c.bytes;
    }
}

TEST_F(CharsetBridge, BrokenBytesShowAsQuestionMarksAndKeepTheirOffsets) {
    charset.set("UTF-8");
    const auto decoded = toQtWithOffsets(
        "a\xff"
        "b");
    EXPECT_EQ(decoded.text, QStringLiteral("a?b"));
    EXPECT_EQ(decoded.byteOffsets, (std::vector<int>{0, 1, 2}));
}

}  // namespace
