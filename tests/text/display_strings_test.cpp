#include "text/display_strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class DisplayStringsTest : public ::testing::Test {
protected:
    void SetUp() override { releaseDisplayStrings(); }
    void TearDown() override { releaseDisplayStrings(); }
};

TEST_F(DisplayStringsTest, KeepsTextsInOrderOfAddition) {
    HeapText owned(new char[4]{'o', 'n', 'e', '\0'});
    const char* ownedPointer = owned.get();
    addDisplayString(std::move(owned));
    addDisplayString(nullptr);
    const char* copied = newDisplayString("two and more", 3);
    const char* whole = newDisplayStringFrom("three");

    ASSERT_EQ(displayStrings().size(), 3u);
    EXPECT_EQ(displayStrings()[0].get(), ownedPointer);
    EXPECT_EQ(displayStrings()[1].get(), copied);
    EXPECT_EQ(displayStrings()[2].get(), whole);
    EXPECT_STREQ(copied, "two");
    EXPECT_STREQ(whole, "three");
}

TEST_F(DisplayStringsTest, CopiesAreIndependentOfTheirSource) {
    char source[] = "@name: text";
    const char* name = newDisplayString(source, 5);
    const char* all = newDisplayStringFrom(source);
    std::memset(source, 'x', sizeof source - 1);
    EXPECT_STREQ(name, "@name");
    EXPECT_STREQ(all, "@name: text");
    EXPECT_NE(all, source);
}

TEST_F(DisplayStringsTest, EmptyAndAbsentTexts) {
    const char* empty = newDisplayString("", 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    EXPECT_STREQ(newDisplayStringFrom(""), "");
    EXPECT_EQ(newDisplayStringFrom(nullptr), nullptr);
    EXPECT_EQ(displayStrings().size(), 2u);
}

TEST_F(DisplayStringsTest, ReleaseEmptiesThePoolAndMayBeRepeated) {
    releaseDisplayStrings();
    EXPECT_TRUE(displayStrings().empty());
    for (int i = 0; i < 100; ++i) {
        newDisplayStringFrom(std::to_string(i).c_str());
    }
    releaseDisplayStrings();
    EXPECT_TRUE(displayStrings().empty());
    releaseDisplayStrings();
    EXPECT_TRUE(displayStrings().empty());
    EXPECT_STREQ(newDisplayStringFrom("after"), "after");
}

}  // namespace
