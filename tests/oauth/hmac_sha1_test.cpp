#include "oauth/hmac_sha1.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string hex(const Sha1Digest& digest) {
    std::string text;
    char pair[3];
    for (unsigned char byte : digest) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

std::string repeated(unsigned char byte, std::size_t count) {
    return std::string(count, static_cast<char>(byte));
}

TEST(HmacSha1, Rfc2202TestCases) {
    std::string key4;
    for (int i = 1; i <= 25; ++i) {
        key4.push_back(static_cast<char>(i));
    }
    struct Case {
        std::string key, data, digest;
    };
    const Case cases[] = {
        {repeated(0x0b, 20), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {repeated(0xaa, 20), repeated(0xdd, 50), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {key4, repeated(0xcd, 50), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {repeated(0x0c, 20), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {repeated(0xaa, 80), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {repeated(0xaa, 80),
         "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
        {"", "", "fbdb1d1b18aa6c08324b7d64b71fb76370690e1d"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hex(HMAC_SHA1(c.data, c.key)), c.digest) << c.data;
    }
}

TEST(HmacSha1, EmptyViewsWithoutPointerAreEmptyTexts) {
    EXPECT_EQ(hex(HMAC_SHA1(std::string_view{}, std::string_view{})),
              "fbdb1d1b18aa6c08324b7d64b71fb76370690e1d");
}

}  // namespace
