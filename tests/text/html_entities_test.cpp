#include "text/html_entities.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace std::string_literals;

// The decoded bytes up to the returned length; a buffer of exactly the source's size, so that
// the sanitizer sees any write beyond it.
std::string decodeCopy(const std::string& source) {
    auto dest = std::make_unique<char[]>(source.size() + 1);
    const std::size_t length = decodeHtmlEntities(dest.get(), source.c_str());
    EXPECT_LE(length, source.size());
    EXPECT_EQ(dest[length], '\0');
    return std::string(dest.get(), length);
}

std::string decodeInPlace(const std::string& source) {
    auto buffer = std::make_unique<char[]>(source.size() + 1);
    std::memcpy(buffer.get(), source.c_str(), source.size() + 1);
    const std::size_t length = decodeHtmlEntities(buffer.get());
    EXPECT_EQ(buffer[length], '\0');
    return std::string(buffer.get(), length);
}

struct Case {
    std::string source;
    std::string decoded;
};

class DecodeCases : public ::testing::TestWithParam<Case> {};

TEST_P(DecodeCases, CopyAndInPlaceGiveTheSameBytes) {
    const Case& c = GetParam();
    EXPECT_EQ(decodeCopy(c.source), c.decoded);
    EXPECT_EQ(decodeInPlace(c.source), c.decoded);
}

INSTANTIATE_TEST_SUITE_P(
    Plain, DecodeCases,
    ::testing::Values(Case{"", ""}, Case{"no references here", "no references here"},
                      Case{"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"}));

INSTANTIATE_TEST_SUITE_P(Named, DecodeCases,
                         ::testing::Values(Case{"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
                                           Case{"Tom &amp; Jerry", "Tom & Jerry"},
                                           Case{"a&nbsp;b",
                                                "a\xC2\xA0"
                                                "b"},
                                           Case{"5&euro;", "5\xE2\x82\xAC"},
                                           Case{"&Auml;&auml;", "\xC3\x84\xC3\xA4"},
                                           Case{"&lang;x&rang;", "\xE3\x80\x88x\xE3\x80\x89"},
                                           Case{"ends with &gt;", "ends with >"},
                                           Case{"&amp;lt;", "&lt;"},  // decoded once only
                                           Case{"&&amp;", "&&"}, Case{"&amp;&", "&&"}));

INSTANTIATE_TEST_SUITE_P(
    NotDecoded, DecodeCases,
    ::testing::Values(Case{"&AMP;", "&AMP;"}, Case{"&bogus; &amp;", "&bogus; &"},
                      Case{"&ampere;", "&ampere;"},  // known name, more letters
                      Case{"&amp ;", "&amp ;"},      // the first ";" decides
                      Case{"AT&T; fine", "AT&T; fine"},
                      Case{"a & b &amp c", "a & b &amp c"},  // no ";" at all
                      Case{"&", "&"}, Case{"&;", "&;"}, Case{"trailing &", "trailing &"},
                      Case{"&&&;", "&&&;"}));

INSTANTIATE_TEST_SUITE_P(
    Numeric, DecodeCases,
    ::testing::Values(
        Case{"&#65;&#x41;&#X41;", "AAA"}, Case{"&#233;", "\xC3\xA9"},
        Case{"&#x7F;&#x80;", "\x7F\xC2\x80"}, Case{"&#x7FF;&#x800;", "\xDF\xBF\xE0\xA0\x80"},
        Case{"&#xFFFF;", "\xEF\xBF\xBF"}, Case{"&#x1F600;", "\xF0\x9F\x98\x80"},
        Case{"&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
        Case{"&#xD800;", "\xED\xA0\x80"},  // surrogates are encoded as numbers
        Case{"&#0000065;&#000000065;&#x00000000041;", "AAA"},
        Case{"&# 65;&#+65;&#x +41;", "AAA"},                         // strtoul's blanks and sign
        Case{"&#-65;", "&#-65;"}, Case{"&#1114112;", "&#1114112;"},  // beyond U+10FFFF
        Case{"&#x110000;", "&#x110000;"},
        Case{"&#99999999999999999999999999;", "&#99999999999999999999999999;"},
        Case{"&#xFFFFFFFFFFFFFFFFFFFF;", "&#xFFFFFFFFFFFFFFFFFFFF;"}, Case{"&#65", "&#65"},
        Case{"&#65 ;", "&#65 ;"}, Case{"&#6a5;", "&#6a5;"}, Case{"&#x;", "\0"s}, Case{"&#;", "\0"s},
        Case{"a&#0;bc", "a\0bc"s}, Case{"&#x0;&amp;", "\0&"s}));

TEST(DecodeHtmlEntities, ZeroByteEndsTheCStringButCountsWhatFollows) {
    char buffer[] = "ab&#0;cd&amp;";
    EXPECT_EQ(decodeHtmlEntities(buffer), 6u);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(std::string(buffer, 7), "ab\0cd&\0"s);
}

TEST(DecodeHtmlEntities, LengthIsTheDecodedStringLength) {
    char buffer[] = "x &lt; y &#x263A; &unknown; z";
    const std::size_t length = decodeHtmlEntities(buffer);
    EXPECT_EQ(length, std::strlen(buffer));
    EXPECT_STREQ(buffer, "x < y \xE2\x98\xBA &unknown; z");
}

TEST(DecodeHtmlEntities, DestinationMayStartBeforeTheSourceInOneBuffer) {
    char buffer[] = "0123456789&lt;tail&gt;";
    const std::size_t length = decodeHtmlEntities(buffer, buffer + 4);
    EXPECT_EQ(length, 12u);
    EXPECT_STREQ(buffer, "456789<tail>");
}

TEST(DecodeHtmlEntities, LeavesTheCallersErrnoAlone) {
    for (const char* text : {"&#65;", "&#99999999999999999999999;", "&#x41"}) {
        char buffer[64];
        errno = EDOM;
        decodeHtmlEntities(buffer, text);
        EXPECT_EQ(errno, EDOM) << text;
    }
}

TEST(DecodeHtmlEntities, LongRunsOfAmpersandsWithoutSemicolonStayIntact) {
    std::string text(100000, '&');
    text += "&amp";
    EXPECT_EQ(decodeInPlace(text), text);
    std::string mixed;
    for (int i = 0; i < 5000; ++i) {
        mixed += "&x &#1 ";
    }
    mixed += "&amp;";
    EXPECT_EQ(decodeCopy(mixed), mixed.substr(0, mixed.size() - 5) + "&");
}

}  // namespace
