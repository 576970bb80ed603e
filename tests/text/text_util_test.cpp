#include "text/text_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextOrEmpty, AbsentTextIsEmptyAndAPresentOneIsItself) {
    const char* text = "abc";
    EXPECT_EQ(textOrEmpty(text), text);
    EXPECT_STREQ(textOrEmpty(nullptr), "");
    EXPECT_EQ(stringFrom(nullptr), "");
    EXPECT_EQ(stringFrom("caf\xC3\xA9"), "caf\xC3\xA9");
}

TEST(IgnoringCase, AsciiLettersOnly) {
    const struct {
        const char* text;
        const char* prefix;
        bool starts;
        bool equal;
    } cases[] = {
        {"Set-Cookie: a=b", "set-cookie:", true, false},
        {"content-length: 12", "Content-Length: ", true, false},
        {"URL:https://x", "url:", true, false},
        {"Multiview", "MULTIVIEW", true, true},
        {"", "", true, true},
        {"abc", "", true, false},
        {"ab", "abc", false, false},
        {"Content-Type: x", "Content-Length", false, false},
        // Bytes outside ASCII are compared as they are: no locale folds them.
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", false, false},
        {"\xE9", "\xC9", false, false},
        // '@' and '`' sit next to the letters but are no letters.
        {"@", "`", false, false},
        {"[", "{", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.prefix);
        EXPECT_EQ(startsWithIgnoringCase(c.text, c.prefix), c.starts);
        EXPECT_EQ(equalsIgnoringCase(c.text, c.prefix), c.equal);
        EXPECT_EQ(equalsIgnoringCase(c.prefix, c.text), c.equal);
    }
}

}  // namespace
