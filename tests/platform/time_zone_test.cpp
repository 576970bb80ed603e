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

TEST(TimeZone, TheUsersClockKeepsTheUsersZone) {
    setenv("TZ", "America/New_York", 1);
    tzset();
    platform::useUtcForLocalTime();
    EXPECT_EQ(platform::userClockText(0), "19:00") << "the zone read before the program's UTC";
    platform::useUtcForLocalTime();
    EXPECT_EQ(platform::userClockText(0), "19:00") << "read once a process";
    const struct {
        const char* zone;
        std::time_t when;
        const char* shown;
    } cases[] = {
        {"Asia/Kolkata", 0, "05:30"},
        {"Europe/Berlin", 1539345600, "14:00"},  // summer time
        {"Europe/Berlin", 1544616000, "13:00"},
        {"No/Such_Zone", 1539345600, "12:00"},
    };
    for (const auto& c : cases) {
        platform::setUserTimeZone(c.zone);
        EXPECT_EQ(platform::userClockText(c.when), c.shown) << c.zone << " " << c.when;
    }
}

}  // namespace
