#include "toolkit/styled_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tk::detail::Alignment;
using tk::detail::parseStyledText;
using tk::detail::StyledLine;

// The shown bytes of a line, each run in brackets with its style letters and pen.
std::string describe(const StyledLine& line) {
    std::string out;
    for (const auto& run : line.runs) {
        out += '[';
        if (run.style.bold)
            out += 'b';
        if (run.style.italic)
            out += 'i';
        if (run.style.underline)
            out += 'u';
        if (run.style.pen >= 0)
            out += 'p' + std::to_string(run.style.pen);
        out += ':' + line.text.substr(run.start, run.length) + ']';
    }
    return out;
}

struct ParseCase {
    const char* name;
    const char* input;
    const char* lineText;
    const char* runs;
};

void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.name;
}

class ParseOneLine : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseOneLine, SplitsIntoStyledRuns) {
    const ParseCase& c = GetParam();
    const auto lines = parseStyledText(c.input);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, c.lineText);
    EXPECT_EQ(describe(lines[0]), c.runs);
}

INSTANTIATE_TEST_SUITE_P(
    Escapes, ParseOneLine,
    ::testing::Values(
        ParseCase{"Plain", "plain", "plain", "[:plain]"},
        ParseCase{"Underline",
                  "a\x1b"
                  "ub\x1b"
                  "nc",
                  "abc", "[:a][u:b][:c]"},
        ParseCase{"Bold",
                  "\x1b"
                  "bbold\x1b"
                  "n",
                  "bold", "[b:bold]"},
        ParseCase{"Pens", "x\x1bp[7]y\x1bp[0]z", "xyz", "[:x][p7:y][p0:z]"},
        // A link as the tweet rendering writes it: markers kept in the text, never shown,
        // and runs split at them so that each run is one piece of the line.
        ParseCase{"Link", "see \x01\x1bu\x1bp[7]a.co\x01\x1bn\x1bp[0] now",
                  "see \x01"
                  "a.co\x01 now",
                  "[:see ][up7:a.co][p0: now]"},
        // Malformed pen escapes drop only ESC and "p"; an unknown escape drops its letter.
        ParseCase{"PenWithoutNumber", "\x1bp[x]", "[x]", "[:[x]]"},
        ParseCase{"PenWithoutBracket", "\x1bp[12", "[12", "[:[12]"},
        ParseCase{"UnknownEscape", "a\x1bzb", "ab", "[:ab]"},
        ParseCase{"EscapeAtTheEnd", "end\x1b", "end", "[:end]"}, ParseCase{"Empty", "", "", ""}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(ParseStyledText, StylesCarryAcrossLinesAndAlignmentAppliesToWholeLines) {
    const auto lines = parseStyledText(
        "\x1b"
        "c\x1b"
        "uone\ntwo\x1bn\n\x1bl"
        "three");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].alignment, Alignment::Centre);
    EXPECT_EQ(describe(lines[0]), "[u:one]");
    EXPECT_EQ(lines[1].alignment, Alignment::Centre);
    EXPECT_EQ(describe(lines[1]), "[u:two]");
    EXPECT_EQ(lines[2].alignment, Alignment::Left);
    EXPECT_EQ(describe(lines[2]), "[:three]");
}

TEST(ParseStyledText, EmptyLinesAreKept) {
    const auto lines = parseStyledText("a\n\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].text, "");
    EXPECT_EQ(lines[2].text, "");
}

}  // namespace
