#pragma once

#include <array>
#include <string_view>

using Sha1Digest = std::array<unsigned char, 20>;

// HMAC-SHA1 (RFC 2104 over SHA-1) of a message of any length under a key of any length.
Sha1Digest HMAC_SHA1(std::string_view message, std::string_view key);
