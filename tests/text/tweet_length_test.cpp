#include "text/tweet_length.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "text/blank_text.h"
#include "text/emoji_sequence.h"
#include "text/typed_links.h"
#include "text/utf8.h"

namespace {

// The cases the local service's counter is held to as well: each a name, a text (a string,
// or a list of strings and [string, times] repeats) and its weighted length.
struct LengthCase {
    std::string name;
    std::string text;
    std::size_t weight = 0;
};

std::string textOf(const rapidjson::Value& value) {
    if (value.IsString()) {
        return value.GetString();
    }
    std::string text;
    for (const rapidjson::Value& piece : value.GetArray()) {
        if (piece.IsString()) {
            text += piece.GetString();
            continue;
        }
        for (int i = 0; i < piece[1].GetInt(); ++i) {
            text += piece[0].GetString();
        }
    }
    return text;
}

std::vector<LengthCase> sharedCases() {
    std::ifstream file(QUILLON_TWEET_LENGTH_CASES, std::ios::binary);
    const std::string json{std::istreambuf_iterator<char>(file), {}};
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    std::vector<LengthCase> cases;
    if (document.HasParseError() || !document.IsArray()) {
        ADD_FAILURE() << "cannot read " << QUILLON_TWEET_LENGTH_CASES;
        return cases;
    }
    for (const rapidjson::Value& entry : document.GetArray()) {
        cases.push_back({entry["name"].GetString(), textOf(entry["text"]),
                         static_cast<std::size_t>(entry["weight"].GetUint())});
    }
    return cases;
}

TEST(WeightedTweetLength, CountsAsTheServiceDid) {
    const std::vector<LengthCase> cases = sharedCases();
    ASSERT_FALSE(cases.empty());
    for (const LengthCase& c : cases) {
        EXPECT_EQ(weightedTweetLength(c.text), c.weight) << c.name;
    }
}

TEST(WeightedTweetLength, MalformedBytesCountAsReplacementCharacters) {
    struct Case {
        std::string bytes;
        std::size_t weight;
    };
    const Case cases[] = {
        {"\xFF", 2},
        {"a\x80"
         "b",
         4},
        {"\xC3", 2},           // cut short
        {"\xE6\x97", 4},       // cut short: each byte is replaced
        {"\xED\xA0\x80", 6},   // a surrogate: three bytes, three replacements
        {"\xC0\xAF", 4},       // overlong
        {"e\xCC\x81\xFF", 3},  // a mark before a bad byte still composes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(weightedTweetLength(c.bytes), c.weight) << testing::PrintToString(c.bytes);
    }
}

TEST(NormalizedCodePoints, ComposesOnlyWhatNfcComposes) {
    struct Case {
        std::string utf8;
        std::u32string codePoints;
    };
    const Case cases[] = {
        {"e\xCC\x81", U"\u00E9"},
        {"\xC3\xA9", U"\u00E9"},
        {"A\xCC\x8A"
         "B",
         U"\u00C5B"},
        {"\xE1\x84\x80\xE1\x85\xA1", U"\uAC00"},  // Hangul jamo
        // Canonical order: the cedilla (class 202) before the acute (230), then composed.
        {"c\xCC\x81\xCC\xA7", U"\u1E09"},
        // A compatibility character is not folded (that would be NFKC).
        {"\xEF\xAC\x81", U"\uFB01"},
        {"\xE2\x84\xAB", U"\u00C5"},  // the Angstrom sign is a canonical singleton
        {"plain", U"plain"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalizedCodePoints(c.utf8), c.codePoints) << c.utf8;
    }
}

TEST(EmojiSequenceLength, MeasuresTheSequenceAtAPosition) {
    struct Case {
        const char* what;
        std::u32string text;
        std::size_t at;
        std::size_t length;
    };
    const Case cases[] = {
        {"family", U"\U0001F468\u200D\U0001F469\u200D\U0001F467x", 0, 5},
        {"a sequence does not start inside one", U"\U0001F468\u200D\U0001F469", 1, 0},
        {"after text", U"ab\U0001F44D\U0001F3FD", 2, 2},
        {"a lone emoji is no sequence", U"\U0001F600", 0, 0},
        {"a letter", U"a\uFE0F", 0, 0},
        {"flag pair", U"\U0001F1EB\U0001F1F7\U0001F1EF", 0, 2},
        {"the third indicator stands alone", U"\U0001F1EB\U0001F1F7\U0001F1EF", 2, 0},
        {"keycap", U"7\uFE0F\u20E3", 0, 3},
        {"digit alone", U"7", 0, 0},
        {"joiner at the end", U"\U0001F44D\u200D", 0, 0},
        {"skin tone then joiner and emoji", U"\U0001F469\U0001F3FD\u200D\U0001F52C", 0, 4},
        {"past the end", U"ab", 2, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(emojiSequenceLength(c.text, c.at), c.length) << c.what;
    }
}

TEST(FindTypedLinks, FindsWhereEachLinkBeginsAndEnds) {
    struct Case {
        std::u32string text;
        std::vector<CodePointSpan> links;
    };
    const Case cases[] = {
        {U"see https://example.com/a, then", {{4, 25}}},
        {U"see example.com.", {{4, 15}}},
        {U"(http://a.org/x_(y)) and t.co/z", {{1, 19}, {25, 31}}},
        {U"https://example.com/?q=\"quoted\"", {{0, 23}}},
        {U"https://example.com/a<b>", {{0, 21}}},
        {U"example.com\u3002next", {{0, 11}}},
        {U"#example.com $example.com @example.com", {}},
        {U"ex-ample.com under_score.net", {{0, 12}, {13, 28}}},
        {U"a..com b.-.com", {}},
        {U"https://example.com:8080", {{0, 24}}},
        {U"https://example.com:", {{0, 19}}},
    };
    for (const Case& c : cases) {
        std::vector<CodePointSpan> found = findTypedLinks(c.text);
        ASSERT_EQ(found.size(), c.links.size()) << testing::PrintToString(found.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].start, c.links[i].start);
            EXPECT_EQ(found[i].end, c.links[i].end);
        }
    }
}

TEST(DecodeUtf8, ReplacesEachBadByteAndKeepsTheRest) {
    std::u32string out = U"kept";
    decodeUtf8(
        "a\xC3\xA9\xF0\x9F\x98\x80\xFF"
        "b\xE6\x97",
        out);
    EXPECT_EQ(out, U"kepta\u00E9\U0001F600\uFFFDb\uFFFD\uFFFD");
}

TEST(IsBlankText, OnlyWhiteSpaceIsBlank) {
    struct Case {
        std::string text;
        bool blank;
    };
    const Case cases[] = {
        {"", true},
        {"\t", true},
        {"\n\n", true},
        {" \r\n\v\f", true},
        {"\xC2\xA0\xE3\x80\x80\xE2\x80\x8B\xEF\xBB\xBF",
         true},  // no-break, ideographic, zero-width
        {" . ", false},
        {"\n\na", false},
        {"\xE2\x80\x8D", false},  // a joiner belongs to what it joins
        {"\xFF", false},
        {std::string("\0", 1), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isBlankText(c.text), c.blank) << testing::PrintToString(c.text);
    }
}

}  // namespace
