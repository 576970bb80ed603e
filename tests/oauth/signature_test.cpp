#include <gtest/gtest.h>

#include <string>

#include "oauth/signature_base_string.h"
#include "tests/oauth/oauth_test_peer.h"

namespace {

using namespace std::string_literals;

TEST(SignatureBaseString, Rfc5849Section341Example) {
    // The normalised parameters of RFC 5849 3.4.1.3.2 and the base string of 3.4.1.1.
    const std::string parameters =
        "a2=r%20b&a3=2%20q&a3=a&b5=%3D%253D&c%40=&c2=&oauth_consumer_key=9djdj82h48djs9d2"
        "&oauth_nonce=7d8f3e4a&oauth_signature_method=HMAC-SHA1&oauth_timestamp=137131201"
        "&oauth_token=kkk9d7dh3k39sjv7";
    std::string baseString;
    ASSERT_TRUE(signatureBaseString(OAuthRequestType::Post, "http://example.com/request",
                                    parameters, baseString));
    EXPECT_EQ(baseString,
              "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q"
              "%26a3%3Da%26b5%3D%253D%25253D%26c%2540%3D%26c2%3D%26oauth_consumer_"
              "key%3D9djdj82h48djs9d2%26oauth_nonce%3D7d8f3e4a%26oauth_signature_m"
              "ethod%3DHMAC-SHA1%26oauth_timestamp%3D137131201%26oauth_token%3Dkkk"
              "9d7dh3k39sjv7");
}

TEST(SignatureBaseString, MethodPrefixes) {
    struct Case {
        int type;
        std::string expected;
        bool ok;
    };
    const Case cases[] = {
        {1, "GET&http%3A%2F%2Fh%2Fp&a%3D1", true},
        {2, "POST&http%3A%2F%2Fh%2Fp&a%3D1", true},
        {3, "DELETE&http%3A%2F%2Fh%2Fp&a%3D1", true},
        {0, "", false},
        {4, "", false},
        {-1, "", false},
    };
    for (const Case& c : cases) {
        std::string baseString = "left over";
        EXPECT_EQ(signatureBaseString(static_cast<OAuthRequestType>(c.type), "http://h/p", "a=1",
                                      baseString),
                  c.ok)
            << c.type;
        EXPECT_EQ(baseString, c.expected) << c.type;
    }
}

TEST(GetSignature, Rfc5849Section12PhotoRequest) {
    // RFC 5849 1.2 signs without "oauth_version"; the signing step takes whatever pairs it is
    // given, so the published signature must come out.
    oAuth auth;
    auth.setConsumerSecret("kd94hf93k423kf44");
    auth.setOAuthTokenSecret("pfkkdhi9sl3r4s00");
    const OAuthKeyValuePairs pairs = {
        {"file", "vacation.jpg"},
        {"size", "original"},
        {"oauth_consumer_key", "dpf43f3p2l4k3l03"},
        {"oauth_token", "nnch734d00sl2jdk"},
        {"oauth_signature_method", "HMAC-SHA1"},
        {"oauth_timestamp", "137131202"},
        {"oauth_nonce", "chapoH"},
    };
    std::string signature;
    ASSERT_TRUE(OAuthTestPeer::signature(auth, OAuthRequestType::Get,
                                         "http://photos.example.net/photos", pairs, signature));
    EXPECT_EQ(signature, "MdpQcU8iPSUjWoN%2FUDMsK2sui9I%3D");
}

TEST(GetSignature, InvalidTypeGivesNoSignature) {
    oAuth auth;
    auth.setConsumerSecret("cs");
    for (int type : {0, 4, 255, -3}) {
        std::string signature = "stale";
        EXPECT_FALSE(OAuthTestPeer::signature(auth, static_cast<OAuthRequestType>(type),
                                              "http://h/p", {{"a", "b"}}, signature));
        EXPECT_EQ(signature, "") << type;
    }
}

TEST(JoinPairs, WholeItemsSortBytewiseWithTheEqualsSign) {
    // "=" (0x3D) sorts after "-", "." and digits but before "_" and letters; bytes from 0x80
    // sort after ASCII.
    const OAuthKeyValuePairs pairs = {
        {"a", "1"},  {"a1", "2"}, {"a-", "3"}, {"a.", "4"},        {"a_", "5"},
        {"ab", "6"}, {"B", "7"},  {"z", ""},   {"\xC3\xA9"s, "8"},
    };
    struct Case {
        std::string separator, expected;
    };
    const Case cases[] = {
        {"&", "B=7&a-=3&a.=4&a1=2&a=1&a_=5&ab=6&z=&\xC3\xA9=8"},
        {",", "B=\"7\",a-=\"3\",a.=\"4\",a1=\"2\",a=\"1\",a_=\"5\",ab=\"6\",z=\"\",\xC3\xA9=\"8\""},
        {", ", "B=7, a-=3, a.=4, a1=2, a=1, a_=5, ab=6, z=, \xC3\xA9=8"},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_TRUE(OAuthTestPeer::joinPairs(pairs, text, c.separator));
        EXPECT_EQ(text, c.expected) << "separator '" << c.separator << "'";
    }
}

TEST(JoinPairs, EmptyMapGivesFalseAndEmptyText) {
    std::string text = "stale";
    EXPECT_FALSE(OAuthTestPeer::joinPairs({}, text, ","));
    EXPECT_EQ(text, "");
}

}  // namespace
