#include "platform/pens.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Pens, EachObtainedPenIsReleasedOnce) {
    const std::size_t before = platform::pensInUse();
    std::vector<platform::Pen> pens;
    for (std::uint8_t i = 0; i < 8; ++i) {
        pens.push_back(platform::obtainPen({i, 255, 0}));
    }
    EXPECT_EQ(platform::pensInUse(), before + 8);
    EXPECT_EQ(pens[3].colour, (tk::Rgb{3, 255, 0}));
    for (platform::Pen& pen : pens) {
        platform::releasePen(pen);
        platform::releasePen(pen);
    }
    EXPECT_EQ(platform::pensInUse(), before);
}

}  // namespace
