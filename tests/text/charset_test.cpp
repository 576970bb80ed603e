#include "text/charset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "diag/debug_log.h"
#include "tests/support/log_recorder.h"
#include "tests/support/scoped_environment.h"
#include "text/iconv_converter.h"

namespace {

using namespace std::string_literals;

// Runs every conversion with a chosen "Charset" and records what the log writes: the debug
// lines on standard output and the user messages handed to the sink.
class ConvertStringTest : public ::testing::Test {
protected:
    // nullptr leaves "Charset" unset.
    void useCharset(const char* name) { m_charset.set(name); }

    // The converted text up to its terminator, or nullopt for "nothing"; debugLines gets
    // the debug lines of this conversion.
    std::optional<std::string> convert(const std::string& text, bool fromUtf8) {
        const std::size_t before = log.lines().size();
        const HeapText result = log.record([&] { return convertString(text.c_str(), fromUtf8); });
        debugLines.clear();
        for (std::size_t i = before; i < log.lines().size(); ++i) {
            debugLines += log.lines()[i] + "\n";
        }
        if (!result) {
            return std::nullopt;
        }
        return std::string(result.get());
    }

    LogRecorder log;
    std::string debugLines;
    const std::vector<std::string>& userMessages = log.userLines();

private:
    ScopedEnvironmentVariable m_charset{"Charset", nullptr};
};

struct Case {
    const char* charset;  // nullptr: "Charset" unset
    std::string utf8;
    std::string system;
};

// Texts whose conversion is exact in both directions.
TEST_F(ConvertStringTest, RoundTripsBetweenUtf8AndTheSystemCharset) {
    const Case cases[] = {
        {nullptr, "caf\xC3\xA9", "caf\xE9"},
        {nullptr, "\xC3\xBF\xC2\xA0\xC3\x80 plain", "\xFF\xA0\xC0 plain"},
        {"ISO-8859-1", "na\xC3\xAFve", "na\xEFve"},
        {"ISO-8859-15", "5\xE2\x82\xAC \xC5\x93", "5\xA4 \xBD"},
        {"WINDOWS-1252", "\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x82\xAC", "\x93q\x94 \x80"},
        {"UTF-8", "\xF0\x9F\x98\x80 \xC3\xA9", "\xF0\x9F\x98\x80 \xC3\xA9"},
    };
    for (const Case& c : cases) {
        useCharset(c.charset);
        const std::string label = c.charset != nullptr ? c.charset : "(unset)";
        EXPECT_EQ(convert(c.utf8, true), c.system) << label;
        EXPECT_EQ(debugLines.find("Convert failed"), std::string::npos) << label;
        EXPECT_EQ(convert(c.system, false), c.utf8) << label;
        EXPECT_EQ(debugLines.find("Convert failed"), std::string::npos) << label;
    }
}

TEST_F(ConvertStringTest, LogsTheCharsetItSelects) {
    convert("x", true);
    EXPECT_NE(debugLines.find("convertString: Charset selected (ISO-8859-1)\n"), std::string::npos);
    useCharset("WINDOWS-1252");
    convert("x", false);
    EXPECT_NE(debugLines.find("convertString: Charset selected (WINDOWS-1252)\n"),
              std::string::npos);
    EXPECT_TRUE(userMessages.empty());
}

TEST_F(ConvertStringTest, DecodesReferencesOnlyOnTheWayFromUtf8) {
    EXPECT_EQ(convert("&amp;", true), "&");
    EXPECT_EQ(convert("&amp;", false), "&amp;");
    EXPECT_EQ(convert("Fish &amp; Chips &lt;3 &eacute;t&eacute;", true),
              "Fish & Chips <3 \xE9t\xE9");
    // A zero byte from "&#0;" ends the converted text.
    EXPECT_EQ(convert("ab&#0;cd", true), "ab");
}

// One "?" for each character the system charset lacks and for each malformed byte, and the
// text after it is still there: the characters keep their positions.
TEST_F(ConvertStringTest, UnconvertibleCharactersBecomeOneQuestionMarkEach) {
    const Case cases[] = {
        {nullptr, "Hi \xF0\x9F\x98\x80 there \xE2\x82\xAC!", "Hi ? there ?!"},
        {nullptr, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "??"},
        {nullptr, "ends with \xE2\x9C\x93", "ends with ?"},
        {nullptr, "&#x1F600; &euro; &eacute;", "? ? \xE9"},
        {nullptr, "bad \xFF byte", "bad ? byte"},
        {nullptr, "lone \x80\x80 continuations", "lone ?? continuations"},
        {nullptr, "cut \xE2\x82 short", "cut ?? short"},
        {nullptr, "cut at end \xF0\x9F\x98", "cut at end ???"},
        {nullptr, "overlong \xC0\xAF", "overlong ??"},
        {nullptr, "surrogate \xED\xA0\x80 end", "surrogate ??? end"},
        {nullptr, "\xC3\xA9\xE9\xC3\xA9", "\xE9?\xE9"},
        {"ISO-8859-15", "\xC2\xA4 \xE2\x82\xAC", "? \xA4"},
        {"WINDOWS-1252", "\xE2\x98\xBA\xE2\x80\xA6", "?\x85"},
        {"ASCII", "na\xC3\xAFve \xF0\x9F\x98\x80", "na?ve ?"},
    };
    for (const Case& c : cases) {
        useCharset(c.charset);
        EXPECT_EQ(convert(c.utf8, true), c.system) << c.utf8;
        EXPECT_NE(debugLines.find("convertString: Convert failed (-1)\n"), std::string::npos)
            << c.utf8;
    }
    EXPECT_TRUE(userMessages.empty());
}

TEST_F(ConvertStringTest, InvalidBytesOnTheWayToUtf8BecomeOneQuestionMarkEach) {
    struct Case {
        const char* charset;
        std::string system;
        std::string utf8;
    } const cases[] = {
        {"UTF-8", "ok \xF0\x9F\x98\x80 bad \xFF\xFE end", "ok \xF0\x9F\x98\x80 bad ?? end"},
        {"UTF-8", "cut \xE2\x82", "cut ??"},
        {"WINDOWS-1252", "\x80 \x81 \x8D z", "\xE2\x82\xAC ? ? z"},
        {"ASCII", "A\xE9Z", "A?Z"},
    };
    for (const Case& c : cases) {
        useCharset(c.charset);
        EXPECT_EQ(convert(c.system, false), c.utf8) << c.charset;
        EXPECT_NE(debugLines.find("convertString: Convert failed (-1)\n"), std::string::npos)
            << c.charset;
    }
}

TEST_F(ConvertStringTest, StatefulCharsetsGetTheirShiftSequencesAroundReplacements) {
    useCharset("ISO-2022-JP");
    // "日" then an emoji the set lacks, then ASCII: the "?" must be written in ASCII mode.
    EXPECT_EQ(convert("\xE6\x97\xA5\xF0\x9F\x98\x80x", true), "\x1B$BF|\x1B(B?x");
    EXPECT_EQ(convert("\x1B$BF|\x1B(Bx", false), "\xE6\x97\xA5x");
}

// Multi-letter transliterations would shift positions; such a conversion is logged with the
// converter's count, as is every result other than success.
TEST_F(ConvertStringTest, TransliterationIsLoggedWithItsCount) {
    useCharset("ASCII//TRANSLIT");
    const auto converted = convert("5\xE2\x82\xAC and \xE2\x82\xAC", true);
    ASSERT_TRUE(converted.has_value());
    EXPECT_EQ(converted->find("EUR"), 1u);
    EXPECT_NE(debugLines.find("convertString: Convert failed (2)\n"), std::string::npos);
}

TEST_F(ConvertStringTest, WorstCaseInputsStayInsideTheBuffer) {
    // Every input byte may grow to four output bytes; the sanitizer checks the writes.
    useCharset("UTF-8");
    EXPECT_EQ(convert(std::string(1000, '\xFF'), false), std::string(1000, '?'));
    useCharset("WINDOWS-1252");
    std::string euros;
    for (int i = 0; i < 300; ++i) {
        euros += "\xE2\x82\xAC";
    }
    EXPECT_EQ(convert(std::string(300, '\x80'), false), euros);
    // A character set that needs more room than four bytes per input byte is cut short,
    // never written past its buffer.
    useCharset("UTF-32");
    const auto wide = convert("a", true);
    ASSERT_TRUE(wide.has_value());
    EXPECT_NE(debugLines.find("Convert failed (-1)"), std::string::npos);
}

TEST_F(ConvertStringTest, UnknownCharsetFailsToOpen) {
    useCharset("NO-SUCH-CHARSET");
    EXPECT_EQ(convert("text", true), std::nullopt);
    EXPECT_EQ(convert("text", false), std::nullopt);
    ASSERT_EQ(userMessages.size(), 2u);
    EXPECT_EQ(userMessages[0], "convertString: Open failed (1)");
    EXPECT_EQ(userMessages[1], "convertString: Open failed (0)");

    std::string out = "old";
    const std::string in = "caf\xC3\xA9 &amp;";
    convertString(out, in, true);
    EXPECT_EQ(out, in);
}

TEST_F(ConvertStringTest, EmptyOrAbsentTextGivesNothingAndLogsNothing) {
    std::string out = "old";
    log.record([&] {
        EXPECT_EQ(convertString(nullptr, true), nullptr);
        EXPECT_EQ(convertString("", true), nullptr);
        EXPECT_EQ(convertString("", false), nullptr);
        convertString(out, std::string(), true);
    });
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(out, "");
    EXPECT_TRUE(userMessages.empty());
}

TEST_F(ConvertStringTest, StringFormConvertsAndMayShareItsArguments) {
    std::string out;
    convertString(out, "caf\xC3\xA9 &gt; \xF0\x9F\x98\x80 tea", true);
    EXPECT_EQ(out, "caf\xE9 > ? tea");
    std::string both = "caf\xE9";
    convertString(both, both, false);
    EXPECT_EQ(both, "caf\xC3\xA9");
}

// A typed text goes to UTF-8 and back as it was, references and all.
TEST_F(ConvertStringTest, TypedTextKeepsWhatLooksLikeAReference) {
    std::string utf8;
    convertTypedText(utf8, "Fish &amp; caf\xE9 &#0; &lt;3", false);
    EXPECT_EQ(utf8, "Fish &amp; caf\xC3\xA9 &#0; &lt;3");
    std::string back;
    convertTypedText(back, utf8, true);
    EXPECT_EQ(back, "Fish &amp; caf\xE9 &#0; &lt;3");
    useCharset("UTF-8");
    convertTypedText(back, "\xF0\x9F\x98\x80 &eacute;", true);
    EXPECT_EQ(back, "\xF0\x9F\x98\x80 &eacute;");
}

TEST(NamesUtf8, EverySpellingOfUtf8AndNothingElse) {
    for (const char* code : {"UTF-8", "utf-8", "UTF8", "utf_8", "UTF-8//TRANSLIT"}) {
        EXPECT_TRUE(namesUtf8(code)) << code;
    }
    for (const char* code : {"", "UTF-16", "UTF-8X", "ISO-8859-1", "UTF", "//UTF-8"}) {
        EXPECT_FALSE(namesUtf8(code)) << code;
    }
}

}  // namespace
