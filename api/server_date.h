#pragma once

#include <ctime>
#include <string>

// Turns the value of a "date" response header, as in "Sun, 13 Dec 2026 02:29:16 GMT",
// into a calendar time. The fields are taken as mktime takes a broken-down time, so
// that the difference to the local clock broken down the same way is the pure clock
// difference. Returns 0 when the text does not have the eight fields.
std::time_t parseServerDate(const std::string& text);
