#include "platform/time_zone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

TEST(TimeZone, LocalTimeIsUtcAfterwards) {
    setenv("TZ", "America/New_York", 1);
    tzset();
    platform::useUtcForLocalTime();
    EXPECT_STREQ(std::getenv("TZ"), "UTC");
    const std::time_t epoch = 0;
    std::tm local{};
    localtime_r(&epoch, &local);
    EXPECT_EQ(local.tm_hour, 0);
    EXPECT_EQ(local.tm_year, 70);
    std::tm noon{};
    noon.tm_year = 100;
    noon.tm_mday = 1;
    noon.tm_hour = 12;
    EXPECT_EQ(std::mktime(&noon), 946728000) << "mktime reads the fields as UTC";
}

}  // namespace
