#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace platform {

// Sets the variable "TZ" to "UTC" for this process only (nothing is saved), so that the C
// library's local-time conversions work in UTC from here on. The zone the user's desktop is
// set to is remembered first (once a process), for userClockText.
void useUtcForLocalTime();

// The time of day that `when` (seconds since 1970) shows on the user's own clock, as "14:32":
// in the user's zone, which the program's "UTC" leaves alone.
std::string userClockText(std::time_t when);

// Used by tests: the user's zone from now on, by its IANA name ("Asia/Kolkata"); an unknown
// name gives UTC.
void setUserTimeZone(std::string_view name);

}  // namespace platform
