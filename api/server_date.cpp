#include "api/server_date.h"

#include <array>
#include <climits>
#include <cstdio>
#include <cstring>

#include "diag/debug_log.h"

namespace {

// 1 to 12; 0 for a name not in the table, which becomes month -1 and lets mktime
// normalise it into December of the previous year.
int monthNumber(const char* name) {
    static constexpr std::array<const char*, 12> kMonths = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        if (std::strcmp(name, kMonths[i]) == 0) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

}  // namespace

std::time_t parseServerDate(const std::string& text) {
    std::tm broken{};
    broken.tm_isdst = 0;

    char weekday[10] = {};
    char month[12] = {};
    char zone[10] = {};
    int day = 0;
    long long year = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int fields = std::sscanf(text.c_str(), "%9s %d %11s %lld %d:%d:%d %9s", weekday, &day, month,
                             &year, &hour, &minute, &second, zone);
    // A year that does not fit the broken-down time is as unreadable as a missing field.
    constexpr long long kYearBase = 1900;
    bool yearFits = year >= INT_MIN + kYearBase && year <= INT_MAX + kYearBase;
    if (fields != 8 || !yearFits) {
        debugLog("ApiClient", "Error parsing twitter date", text, 0);
        return 0;
    }

    broken.tm_mday = day;
    broken.tm_mon = monthNumber(month) - 1;
    broken.tm_year = static_cast<int>(year - kYearBase);
    broken.tm_hour = hour;
    broken.tm_min = minute;
    broken.tm_sec = second;

    std::string logged = std::string(weekday) + " " + std::to_string(day) + " " + month + " " +
                         std::to_string(year) + " " + std::to_string(hour) + ":" +
                         std::to_string(minute) + ":" + std::to_string(second) + " " + zone;
    debugLog("ApiClient", "Twitter time", logged, 2);
    return std::mktime(&broken);
}
