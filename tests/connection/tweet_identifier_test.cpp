#include "connection/tweet_identifier.h"

#include <gtest/gtest.h>

namespace {

TEST(IdentifierBelow, CountsDownInDecimalTextBeyondDoublePrecision) {
    struct Case {
        const char* id;
        const char* below;
    };
    for (const Case& c : {
             Case{"1049952679356272641", "1049952679356272640"},
             Case{"1100000000000000000", "1099999999999999999"},
             Case{"18446744073709551616", "18446744073709551615"},  // past 64 bits
             Case{"10", "9"},
             Case{"1", "0"},
             // Nothing to count down: no max_id, and texts that are no identifier.
             Case{"", ""},
             Case{"0", "0"},
             Case{"12a4", "12a4"},
             Case{"-5", "-5"},
         }) {
        EXPECT_EQ(identifierBelow(c.id), c.below) << c.id;
    }
}

}  // namespace
