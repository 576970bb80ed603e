#include "oauth/encoding.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

TEST(UrlEncode, Table) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"", ""},
        {"AZaz09", "AZaz09"},
        {"-._~", "-._~"},
        {" ", "%20"},
        {"=", "%3D"},
        {"%", "%25"},
        {"&+/?#:@,;!*'()[]$\"", "%26%2B%2F%3F%23%3A%40%2C%3B%21%2A%27%28%29%5B%5D%24%22"},
        {"a b=c&d", "a%20b%3Dc%26d"},
        {"\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9"},  // UTF-8 "été"
        {"\xE2\x82\xAC", "%E2%82%AC"},           // euro sign
        {"\x7F\x80\xFF", "%7F%80%FF"},           // bytes around the sign bit
        {"a\0b"s, "a%00b"},                      // an embedded zero byte
        {"\r\n\t", "%0D%0A%09"},
        {"Ladies + Gentlemen", "Ladies%20%2B%20Gentlemen"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(urlencode(c.in), c.out) << "input: " << c.in;
    }
}

TEST(UrlEncode, EveryByteIsKeptOrWrittenAsUpperCaseHex) {
    const std::string unreserved =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
    for (int value = 0; value < 256; ++value) {
        const std::string in(1, static_cast<char>(value));
        const std::string out = urlencode(in);
        if (unreserved.find(in[0]) != std::string::npos) {
            EXPECT_EQ(out, in);
            continue;
        }
        ASSERT_EQ(out.size(), 3u) << value;
        EXPECT_EQ(out[0], '%');
        EXPECT_EQ(out.find_first_of("abcdef"), std::string::npos) << out;
        EXPECT_EQ(std::stoi(out.substr(1), nullptr, 16), value) << out;
    }
}

TEST(Base64Encode, Rfc4648Vectors) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xFB\xFF\xBF"s, "+/+/"},  // the two characters beyond letters and digits
        {"\0\0\0\0"s, "AAAAAA=="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base64_encode(reinterpret_cast<const unsigned char*>(c.in.data()), c.in.size()),
                  c.out);
    }
}

TEST(Base64Encode, NullBytesPointerGivesEmptyText) {
    EXPECT_EQ(base64_encode(nullptr, 0), "");
}

TEST(Base64Encode, LongInputHasNoLineBreaksAndDecodesBack) {
    // Long enough to be encoded in several pieces, and not a multiple of three.
    for (std::size_t length : {std::size_t{49151}, std::size_t{49152}, std::size_t{200001}}) {
        std::vector<unsigned char> bytes(length);
        for (std::size_t i = 0; i < length; ++i) {
            bytes[i] = static_cast<unsigned char>(i * 131 + i / 251);
        }
        const std::string encoded = base64_encode(bytes.data(), bytes.size());
        ASSERT_EQ(encoded.size(), (length + 2) / 3 * 4);
        EXPECT_EQ(encoded.find_first_of("\r\n"s + '\0'), std::string::npos);

        std::vector<unsigned char> decoded(encoded.size());
        const int decodedLength =
            EVP_DecodeBlock(decoded.data(), reinterpret_cast<const unsigned char*>(encoded.data()),
                            static_cast<int>(encoded.size()));
        ASSERT_GE(decodedLength, 0);
        // EVP_DecodeBlock keeps the zero bytes that stand for the padding.
        decoded.resize(length);
        EXPECT_EQ(decoded, bytes) << length;
    }
}

}  // namespace
