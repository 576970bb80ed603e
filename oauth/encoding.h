#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Percent-encoding for OAuth: letters, digits and "-", ".", "_", "~" stay; every other byte
// becomes "%" and two upper-case hexadecimal digits.
std::string urlencode(std::string_view text);

// Standard base64 alphabet with "=" padding, no line breaks.
std::string base64_encode(const unsigned char* bytes, std::size_t length);
