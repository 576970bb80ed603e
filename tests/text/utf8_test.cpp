#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WellFormedUtf8Length, MeasuresOneSequence) {
    struct Case {
        std::string bytes;
        std::size_t length;
    };
    const Case cases[] = {
        {"A", 1},
        {"\x7F", 1},
        {"\xC2\x80", 2},
        {"\xDF\xBF", 2},
        {"\xE0\xA0\x80", 3},
        {"\xED\x9F\xBF", 3},
        {"\xEE\x80\x80", 3},
        {"\xEF\xBF\xBF", 3},
        {"\xF0\x90\x80\x80", 4},
        {"\xF0\x9F\x98\x80tail", 4},
        {"\xF4\x8F\xBF\xBF", 4},
        {"\x80", 0},              // continuation without lead
        {"\xC0\xAF", 0},          // overlong
        {"\xC1\xBF", 0},          // overlong
        {"\xE0\x9F\xBF", 0},      // overlong
        {"\xED\xA0\x80", 0},      // surrogate
        {"\xF0\x8F\xBF\xBF", 0},  // overlong
        {"\xF4\x90\x80\x80", 0},  // beyond U+10FFFF
        {"\xF5\x80\x80\x80", 0},
        {"\xFF", 0},
        {"\xC3", 0},  // cut short by the end
        {"\xE2\x82", 0},
        {"\xE2\x82x", 0},  // cut short by a plain byte
        {"\xF0\x9F\x98", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wellFormedUtf8Length(c.bytes.data(), c.bytes.size()), c.length) << c.bytes;
    }
    EXPECT_EQ(wellFormedUtf8Length("\xE2\x82\xAC", 2), 0u);
    EXPECT_EQ(wellFormedUtf8Length("", 0), 0u);
}

}  // namespace
