#include "text/tweet_rendering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/log_recorder.h"
#include "tests/support/rendering_test_support.h"
#include "text/link_table.h"

namespace {

// One link as the service sends it, with its display URL (nullptr: none).
struct SentLink {
    std::int32_t start;
    std::int32_t end;
    const char* displayUrl;
};

class TweetRenderingTest : public ::testing::Test {
protected:
    void SetUp() override { forgetDisplayLinks(); }
    void TearDown() override { forgetDisplayLinks(); }

    // Renders and records which display URLs were asked for.
    std::string render(const char* text, const std::vector<SentLink>& sent = {}) {
        std::vector<TweetLinkPosition> links;
        for (const SentLink& link : sent) {
            links.push_back({link.start, link.end});
        }
        asked.clear();
        return renderTweetText(text, links, [&](std::size_t j) {
            asked.push_back(j);
            return sent.at(j).displayUrl;
        });
    }

    std::vector<std::size_t> asked;
    const CharsetScope m_charset{nullptr};
};

TEST_F(TweetRenderingTest, WritesTheMarksByteForByte) {
    EXPECT_EQ(render("hi @ann see https://t.co/abc", {{12, 28, "example.com/a"}}),
              "hi \x1bu\x1bp[6]@ann\x1bn\x1bp[0] see "
              "\x01\x1bu\x1bp[7]example.com/a\x01\x1bn\x1bp[0]");
    EXPECT_EQ(linkFor("example.com/a"), "https://t.co/abc");
}

TEST_F(TweetRenderingTest, ReplacesTwoLinksAndMarksMentions) {
    const std::string text = "@ann look https://t.co/one and https://t.co/two @bob";
    const std::string rendered =
        render(text.c_str(), {{10, 26, "one.example/x"}, {31, 47, "two.example/\u00fc"}});
    EXPECT_EQ(visibleMarks(rendered),
              "[M@annM] look [Lone.example/xL] and [Ltwo.example/\xfcL] [M@bob");
    EXPECT_EQ(asked, (std::vector<std::size_t>{1, 0}));  // from the last link to the first
    EXPECT_EQ(linkFor("one.example/x"), "https://t.co/one");
    EXPECT_EQ(linkFor("two.example/\xfc"), "https://t.co/two");
}

// Service positions count code points of the text as sent, with "&", "<" and ">" escaped.
// Pieces around two links, in UTF-8 as sent; the positions are counted from them.
struct AroundLinks {
    const char* before;
    const char* between;
    const char* after;
};

struct CharsetCase {
    const char* charset;
    AroundLinks shown;  // the same pieces as the view shows them
};

std::size_t countCodePoints(std::string_view utf8) {
    std::size_t count = 0;
    for (const char byte : utf8) {
        count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }
    return count;
}

struct PositionCase {
    AroundLinks sent;
    CharsetCase iso;
    CharsetCase utf8;
};

void PrintTo(const PositionCase& c, std::ostream* out) {
    *out << '"' << c.sent.before << "|" << c.sent.between << "|" << c.sent.after << '"';
}

class LinkPositionTest : public TweetRenderingTest,
                         public ::testing::WithParamInterface<PositionCase> {
protected:
    void check(const AroundLinks& sent, const CharsetCase& expected) {
        const CharsetScope charset(expected.charset);
        forgetDisplayLinks();
        const std::string first = "https://t.co/AAAAAAAAAA";
        const std::string second = "https://t.co/BBBBBBBBBB";
        const std::string text =
            std::string(sent.before) + first + sent.between + second + sent.after;
        const auto start1 = static_cast<std::int32_t>(countCodePoints(sent.before));
        const auto end1 = start1 + static_cast<std::int32_t>(first.size());
        const auto start2 = end1 + static_cast<std::int32_t>(countCodePoints(sent.between));
        const auto end2 = start2 + static_cast<std::int32_t>(second.size());

        const std::string rendered =
            render(text.c_str(), {{start1, end1, "a.example/1"}, {start2, end2, "b.example/2"}});
        EXPECT_EQ(rendered, std::string(expected.shown.before) + std::string(kLinkStart) +
                                "a.example/1" + std::string(kLinkEnd) + expected.shown.between +
                                std::string(kLinkStart) + "b.example/2" + std::string(kLinkEnd) +
                                expected.shown.after)
            << expected.charset << ": " << visibleMarks(rendered);
        EXPECT_EQ(linkFor("a.example/1"), first);
        EXPECT_EQ(linkFor("b.example/2"), second);
    }
};

TEST_P(LinkPositionTest, LinksAreCutAtTheirCharactersInIsoAndUtf8) {
    check(GetParam().sent, GetParam().iso);
    check(GetParam().sent, GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkPositionTest,
    ::testing::Values(PositionCase{{"Q&amp;A ", " &lt;3 ", " a&gt;b"},
                                   {"ISO-8859-1", {"Q&A ", " <3 ", " a>b"}},
                                   {"UTF-8", {"Q&A ", " <3 ", " a>b"}}},
                      PositionCase{{"Caf\u00e9 ", " na\u00efve ", " \u00fcber"},
                                   {"ISO-8859-1",
                                    {"Caf\xe9 ", " na\xefve ",
                                     " \xfc"
                                     "ber"}},
                                   {"UTF-8", {"Caf\u00e9 ", " na\u00efve ", " \u00fcber"}}},
                      PositionCase{
                          {"\U0001F600 ", " \U0001F680\U0001F680 ", " \U0001F332"},
                          {"ISO-8859-1", {"? ", " ?? ", " ?"}},
                          {"UTF-8", {"\U0001F600 ", " \U0001F680\U0001F680 ", " \U0001F332"}}},
                      PositionCase{{"&lt;\u00e9\U0001F600&amp;", "&gt;\u00f1", "\U0001F642&amp;"},
                                   {"ISO-8859-1", {"<\xe9?&", ">\xf1", "?&"}},
                                   {"UTF-8", {"<\u00e9\U0001F600&", ">\u00f1", "\U0001F642&"}}}));

struct MentionCase {
    const char* text;
    const char* marked;
};

void PrintTo(const MentionCase& c, std::ostream* out) {
    *out << visibleMarks(c.text);
}

class MentionMarkingTest : public ::testing::TestWithParam<MentionCase> {};

TEST_P(MentionMarkingTest, MarksFromTheAtSignToTheNextBlank) {
    EXPECT_EQ(visibleMarks(markMentions(GetParam().text)), GetParam().marked);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MentionMarkingTest,
    ::testing::Values(MentionCase{"hi @ann and @bob ok", "hi [M@annM] and [M@bobM] ok"},
                      MentionCase{"thanks @ann", "thanks [M@ann"},  // no end at the end of the text
                      MentionCase{"@ann, @bob: yes", "[M@ann,M] [M@bob:M] yes"},
                      MentionCase{"@ann\nnext line",
                                  "[M@ann\nnextM] line"},  // a line break ends nothing
                      MentionCase{"mail a@b@c now", "mail a[M@b@cM] now"},
                      MentionCase{"@a @b @c", "[M@aM] [M@bM] [M@c"},
                      MentionCase{"@ @", "[M@M] [M@"}, MentionCase{"", ""},
                      // 0x01 bytes open and close a stretch in which "@" starts nothing; inside a
                      // mention they change nothing.
                      MentionCase{"\x01@a \x01@b", "^A@a ^A[M@b"},
                      MentionCase{"@a\x01x @b", "[M@a^AxM] [M@b"},
                      MentionCase{"@@\x01@\x01@@ \x01@ @", "[M@@^A@^A@@M] ^A@ @"},
                      MentionCase{"\x01\x01\x01@x", "^A^A^A@x"}));

TEST_F(TweetRenderingTest, AnAtSignInsideALinkStartsNoMentionButOneAfterItDoes) {
    EXPECT_EQ(visibleMarks(render("see https://t.co/x @bob", {{4, 18, "example.com/@ann"}})),
              "see [Lexample.com/@annL] [M@bob");
}

TEST_F(TweetRenderingTest, AMentionRunsOnAcrossALinkThatFollowsWithoutABlank) {
    EXPECT_EQ(visibleMarks(render("@annhttps://t.co/x so", {{4, 18, "ex.com"}})),
              "[M@ann[Lex.comL]M] so");
}

struct BadLinkCase {
    const char* name;
    const char* text;
    std::vector<SentLink> links;
    const char* rendered;
};

void PrintTo(const BadLinkCase& c, std::ostream* out) {
    *out << c.name;
}

class BadLinkTest : public TweetRenderingTest, public ::testing::WithParamInterface<BadLinkCase> {};

TEST_P(BadLinkTest, RendersAsTheLinkRulesSay) {
    const BadLinkCase& c = GetParam();
    EXPECT_EQ(visibleMarks(render(c.text, c.links)), c.rendered);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadLinkTest,
    ::testing::Values(
        BadLinkCase{"negative",
                    "ab https://t.co/x cd",
                    {{-1, 17, "one"}, {3, -5, "two"}},
                    "ab https://t.co/x cd"},
        BadLinkCase{"reversed", "ab https://t.co/x cd", {{17, 3, "one"}}, "ab https://t.co/x cd"},
        BadLinkCase{"past the end",
                    "ab https://t.co/x cd",
                    {{3, 21, "one"}, {30, 40, "two"}},
                    "ab https://t.co/x cd"},
        BadLinkCase{"up to the end", "ab https://t.co/x", {{3, 17, "one"}}, "ab [LoneL]"},
        BadLinkCase{
            "no display URL", "ab https://t.co/x cd", {{3, 17, nullptr}}, "ab https://t.co/x cd"},
        BadLinkCase{"empty link", "ab https://t.co/x", {{3, 3, "one"}}, "ab [LoneL]https://t.co/x"},
        // The second link is replaced first; the first one's bytes then reach into its marks.
        BadLinkCase{"overlapping",
                    "ab https://t.co/x cd",
                    {{3, 17, "one"}, {10, 20, "two"}},
                    "ab [LoneL]]twoL]"},
        // Listed in descending order, the earlier link is replaced first and the later one
        // is cut from the text as it stands then.
        BadLinkCase{"descending",
                    "x https://t.co/a y https://t.co/b z",
                    {{19, 33, "B"}, {2, 16, "A"}},
                    "x [LAL][LBL]o/b z"},
        // A zero byte ends the converted text before the link.
        BadLinkCase{"cut short", "ab&#0;cd https://t.co/x", {{9, 23, "one"}}, "ab"},
        BadLinkCase{"entities inside",
                    "go https://t.co/a?x=1&amp;y=2 now",
                    {{3, 29, "ex.com/?x=1&amp;y"}},
                    "go [Lex.com/?x=1&yL] now"},
        BadLinkCase{"display URL with marks",
                    "ab https://t.co/x @c",
                    {{3, 17, "\x01@d"}},
                    "ab [L^A[M@dL]M] [M@c"},
        BadLinkCase{"empty text", "", {{0, 0, "one"}}, ""},
        BadLinkCase{"empty after decoding", "&#0;", {{0, 0, "one"}}, ""}),
    [](const ::testing::TestParamInfo<BadLinkCase>& info) {
        std::string name;
        for (const char* c = info.param.name; *c != '\0'; ++c) {
            if (std::isalnum(static_cast<unsigned char>(*c))) {
                name += *c;
            }
        }
        return name;
    });

TEST_F(TweetRenderingTest, OverlappingLinksRecordTheBytesThatStoodThere) {
    render("ab https://t.co/x cd", {{3, 17, "one"}, {10, 20, "two"}});
    EXPECT_EQ(linkFor("two"), "/t.co/x cd");
    EXPECT_EQ(linkFor("one"), "https:/\x01\x1bu\x1bp[7");
}

TEST_F(TweetRenderingTest, NoDisplayUrlIsAskedForALinkThatDoesNotFit) {
    render("", {{0, 0, "one"}});
    render("ab https://t.co/x cd", {{-1, 3, "a"}, {3, 99, "b"}, {17, 3, "c"}, {3, 17, "d"}});
    EXPECT_EQ(asked, (std::vector<std::size_t>{3}));
}

TEST_F(TweetRenderingTest, TheFirstEntryForADisplayTextStays) {
    render("one https://t.co/first", {{4, 22, "same.example"}});
    render("two https://t.co/second", {{4, 23, "same.example"}});
    EXPECT_EQ(linkFor("same.example"), "https://t.co/first");
    EXPECT_EQ(displayLinkMap().size(), 1u);
}

TEST_F(TweetRenderingTest, RenderingTwiceGivesTheSameTextAndOneEntry) {
    const char* text = "@ann https://t.co/x &amp; more";
    const std::vector<SentLink> links = {{5, 19, "ex.com/x"}};
    const std::string first = render(text, links);
    EXPECT_EQ(render(text, links), first);
    EXPECT_EQ(displayLinkMap().size(), 1u);
}

TEST_F(TweetRenderingTest, OpenLinkFindsTheDisplayTextOfGivenLengthOnly) {
    render("see https://t.co/x", {{4, 18, "ex.com/x"}});
    const char* line = "ex.com/x\x01 and more";
    const char* link = openLink(line, 8);
    ASSERT_NE(link, nullptr);
    EXPECT_STREQ(link, "https://t.co/x");
    EXPECT_EQ(openLink(line, 7), nullptr);
    EXPECT_EQ(openLink(line, 9), nullptr);
}

TEST_F(TweetRenderingTest, OpenLinkOnAnUnknownTextAddsNothing) {
    EXPECT_EQ(openLink("later.example", 13), nullptr);
    EXPECT_TRUE(displayLinkMap().empty());
    render("see https://t.co/y", {{4, 18, "later.example"}});
    EXPECT_EQ(linkFor("later.example"), "https://t.co/y");
}

TEST_F(TweetRenderingTest, OpenLinkReturnsNothingForAnEmptyLinkText) {
    render("ab", {{1, 1, "empty.example"}});
    EXPECT_EQ(displayLinkMap().count("empty.example"), 1u);
    EXPECT_EQ(openLink("empty.example", 13), nullptr);
}

TEST_F(TweetRenderingTest, LogsEachReplacedLinkAndEachSearch) {
    LogRecorder log(LogRecorder::Scope::EveryLine);
    render("Q&amp;A https://t.co/x", {{8, 22, "ex.com/\u00e9"}});
    openLink("ex.com/\xe9", 8);
    openLink("nothing", 7);
    EXPECT_TRUE(log.wroteQuietly("getReplacedTweet: Lnk (https://t.co/x)"));
    EXPECT_TRUE(log.wroteQuietly("getReplacedTweet: DspLnk (ex.com/\xe9)"));
    EXPECT_TRUE(log.wroteQuietly("openLink: Search for (ex.com/\xe9)"));
    EXPECT_TRUE(log.wroteQuietly("openLink: Found link (https://t.co/x)"));
    EXPECT_TRUE(log.wroteQuietly("openLink: Search for (nothing)"));
    EXPECT_EQ(
        std::count(log.lines().begin(), log.lines().end(), "openLink: Found link (https://t.co/x)"),
        1);
}

TEST_F(TweetRenderingTest, AnUnknownCharsetRendersTheTextAsSent) {
    const CharsetScope charset("NO-SUCH-CHARSET-3");
    EXPECT_EQ(visibleMarks(render("Q&amp;A caf\u00e9 https://t.co/x @a", {{13, 27, "ex.com"}})),
              "Q&amp;A caf\u00e9 [Lex.comL] [M@a");
    EXPECT_EQ(linkFor("ex.com"), "https://t.co/x");
}

}  // namespace
