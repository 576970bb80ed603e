#include "text/service_text_converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/log_recorder.h"
#include "tests/support/rendering_test_support.h"

namespace {

struct TranslationCase {
    const char* charset;  // nullptr: "Charset" unset
    std::string sent;
    std::vector<std::ptrdiff_t> positions;
    std::string converted;
    std::vector<std::ptrdiff_t> offsets;
};

void PrintTo(const TranslationCase& c, std::ostream* out) {
    *out << (c.charset != nullptr ? c.charset : "(unset)") << " \"" << c.sent << '"';
}

class PositionTranslationTest : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(PositionTranslationTest, CodePointsOfTheSentTextBecomeByteOffsetsOfTheConvertedText) {
    const TranslationCase& c = GetParam();
    const CharsetScope charset(c.charset);
    ServiceTextConverter converter;
    std::vector<std::ptrdiff_t> positions = c.positions;

    EXPECT_EQ(converter.convert(c.sent.c_str(), positions), c.converted);
    EXPECT_EQ(positions, c.offsets);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PositionTranslationTest,
    ::testing::Values(
        // Each escaped character counts as the five or four code points of its reference.
        TranslationCase{nullptr,
                        "Q&amp;A &lt;x&gt;",
                        {0, 1, 6, 7, 8, 12, 13, 17, 18},
                        "Q&A <x>",
                        {0, 1, 2, 3, 4, 5, 6, 7, -1}},
        TranslationCase{"UTF-8", "Q&amp;A &lt;x&gt;", {6, 13, 17}, "Q&A <x>", {2, 6, 7}},
        // One accented letter is one byte in ISO-8859-1 and two in UTF-8.
        TranslationCase{nullptr, "caf\u00e9 x", {3, 4, 5, 6}, "caf\xe9 x", {3, 4, 5, 6}},
        TranslationCase{"UTF-8", "caf\u00e9 x", {3, 4, 5, 6}, "caf\u00e9 x", {3, 5, 6, 7}},
        // An emoji is one code point: one "?" in ISO-8859-1, four bytes in UTF-8.
        TranslationCase{"ISO-8859-1", "\U0001F600 x", {0, 1, 2, 3}, "? x", {0, 1, 2, 3}},
        TranslationCase{"UTF-8", "\U0001F600 x", {0, 1, 2, 3}, "\U0001F600 x", {0, 4, 5, 6}},
        // A malformed byte counts as one, as it becomes one "?".
        TranslationCase{nullptr,
                        "\xff"
                        "a\xc3",
                        {1, 2, 3, 4},
                        "?a?",
                        {1, 2, 3, -1}},
        // Negative positions and positions beyond the text translate to nothing; the end of
        // the text is a position.
        TranslationCase{nullptr, "ab", {-1, 2, 3, 1000}, "ab", {-1, 2, -1, -1}},
        TranslationCase{nullptr, "", {0, 1}, "", {0, -1}},
        // The same position twice, and positions out of order.
        TranslationCase{nullptr, "a&amp;b", {7, 1, 7, 0}, "a&b", {3, 1, 3, 0}},
        // A zero byte ends the converted text; offsets behind it lie beyond its end.
        TranslationCase{nullptr, "ab&#0;cd", {2, 6, 8}, "ab", {2, 3, 5}},
        // A converter that cannot be opened leaves the text as sent and counts its bytes.
        TranslationCase{"NO-SUCH-CHARSET-1",
                        "Q&amp;A caf\u00e9",
                        {6, 11, 12},
                        "Q&amp;A caf\u00e9",
                        {6, 11, 13}}));

TEST(ServiceTextConverterTest, LogsLikeConvertStringOncePerText) {
    const CharsetScope charset(nullptr);
    LogRecorder log(LogRecorder::Scope::EveryLine);
    ServiceTextConverter converter;
    EXPECT_EQ(converter.convert("snow \u2603"), "snow ?");
    EXPECT_EQ(converter.convert("plain"), "plain");

    EXPECT_TRUE(log.wroteQuietly("convertString: Charset selected (ISO-8859-1)"));
    const auto& lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "convertString: Convert failed (-1)"), 1);
}

TEST(ServiceTextConverterTest, UnknownCharsetIsShownToTheUserAndTextsStayAsSent) {
    const CharsetScope charset("NO-SUCH-CHARSET-2");
    LogRecorder log(LogRecorder::Scope::EveryLine);
    ServiceTextConverter converter;
    EXPECT_FALSE(converter.isOpen());
    EXPECT_TRUE(log.showedUser("convertString: Open failed (1)"));
    EXPECT_EQ(converter.convert("&gt; caf\u00e9"), "&gt; caf\u00e9");
    EXPECT_EQ(converter.convert(nullptr), "");
}

}  // namespace
