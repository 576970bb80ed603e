#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/oauth/oauth_test_peer.h"

namespace {

using namespace std::string_literals;

// The signature, as it appears in the header, of a base string under a signing key.
std::string signatureOf(const std::string& baseString, const std::string& signingKey) {
    const Sha1Digest digest = HMAC_SHA1(baseString, signingKey);
    return urlencode(base64_encode(digest.data(), digest.size()));
}

TEST(OAuthHeader, PhotoRequestOfOAuthCore10AppendixA5) {
    oAuth auth;
    auth.setConsumerKey("dpf43f3p2l4k3l03");
    auth.setConsumerSecret("kd94hf93k423kf44");
    auth.setOAuthTokenKey("nnch734d00sl2jdk");
    auth.setOAuthTokenSecret("pfkkdhi9sl3r4s00");
    OAuthTestPeer::fixNonce(auth, "kllo9940pd9333jh", "1191242096");

    std::string header;
    ASSERT_TRUE(OAuthTestPeer::headerWithFixedNonce(
        auth, OAuthRequestType::Get,
        "http://photos.example.net/photos?file=vacation.jpg&size=original", "", header, false));
    EXPECT_EQ(
        header,
        "Authorization: OAuth file=\"vacation.jpg\",oauth_consumer_key=\"dpf43f3p2l4k3l03\","
        "oauth_nonce=\"kllo9940pd9333jh\",oauth_signature=\"tR3%2BTy81lMeYAr%2FFid0kMTYa%2FWM%"
        "3D\",oauth_signature_method=\"HMAC-SHA1\",oauth_timestamp=\"1191242096\","
        "oauth_token=\"nnch734d00sl2jdk\",oauth_version=\"1.0\",size=\"original\"");
}

TEST(OAuthHeader, StatusUpdatePostWithQueryAndBody) {
    // The signed status update of the service's developer documentation: a query parameter
    // and an encoded POST value, both signed and both carried in the header.
    oAuth auth;
    auth.setConsumerKey("xvz1evFS4wEEPTGEFPHBog");
    auth.setConsumerSecret("kAcSOqF21Fu85e7zjz7ZN2U4ZRhfV3WpwPAoE3Z7kBw");
    auth.setOAuthTokenKey("370773112-GmHxMAgYyLbNEtIKZeRNFsMKPR9EyMZeS9weJAEb");
    auth.setOAuthTokenSecret("LswwdoUaIvS8ltyTt5jkRh4J50vUPVVHtR2YPi5kE");
    OAuthTestPeer::fixNonce(auth, "kYjzVBB8Y0ZFabxSWbWovY3uYSQ2pTgmZeNu2VS4cg", "1318622958");

    const std::string body =
        "status=" + urlencode("Hello Ladies + Gentlemen, a signed OAuth request!");
    std::string header;
    ASSERT_TRUE(OAuthTestPeer::headerWithFixedNonce(
        auth, OAuthRequestType::Post,
        "https://api.twitter.com/1.1/statuses/update.json?include_entities=true", body, header,
        false));
    EXPECT_EQ(header,
              "Authorization: OAuth include_entities=\"true\","
              "oauth_consumer_key=\"xvz1evFS4wEEPTGEFPHBog\","
              "oauth_nonce=\"kYjzVBB8Y0ZFabxSWbWovY3uYSQ2pTgmZeNu2VS4cg\","
              "oauth_signature=\"hCtSmYh%2BiHYCEqBWrE7C7hYmtUk%3D\","
              "oauth_signature_method=\"HMAC-SHA1\",oauth_timestamp=\"1318622958\","
              "oauth_token=\"370773112-GmHxMAgYyLbNEtIKZeRNFsMKPR9EyMZeS9weJAEb\","
              "oauth_version=\"1.0\","
              "status=\"Hello%20Ladies%20%2B%20Gentlemen%2C%20a%20signed%20OAuth%20request%21\"");
}

// Each case: the request, the credentials beyond consumer key "ck" and secret "cs", and
// the exact base string and header (with SIG standing for the signature of that base string).
struct HeaderCase {
    const char* what;
    OAuthRequestType type;
    std::string url, data, tokenKey, tokenSecret, pin;
    bool includePin;
    std::string signingKey, baseString, header;
};

const std::string kOAuthBase =
    "oauth_consumer_key%3Dck%26oauth_nonce%3DN1%26oauth_signature_method%3DHMAC-SHA1"
    "%26oauth_timestamp%3D100";
const std::string kOAuthItems =
    "oauth_consumer_key=\"ck\",oauth_nonce=\"N1\",oauth_signature=\"SIG\","
    "oauth_signature_method=\"HMAC-SHA1\",oauth_timestamp=\"100\"";

const HeaderCase kHeaderCases[] = {
    {"no query: the whole URL is the base URL", OAuthRequestType::Get,
     "https://api.example.com/1.1/account/verify_credentials.json", "", "tk", "ts", "", false,
     "cs&ts",
     "GET&https%3A%2F%2Fapi.example.com%2F1.1%2Faccount%2Fverify_credentials.json&" + kOAuthBase +
         "%26oauth_token%3Dtk%26oauth_version%3D1.0",
     kOAuthItems + ",oauth_token=\"tk\",oauth_version=\"1.0\""},
    {"query pieces: no '=' dropped, value after the first '=', last repeat wins",
     OAuthRequestType::Get, "https://h/p?count=5&junk&q=a%3Db=c&count=7&=e", "", "tk", "ts", "",
     false, "cs&ts",
     "GET&https%3A%2F%2Fh%2Fp&%3De%26count%3D7%26" + kOAuthBase +
         "%26oauth_token%3Dtk%26oauth_version%3D1.0%26q%3Da%253Db%3Dc",
     "=\"e\",count=\"7\"," + kOAuthItems +
         ",oauth_token=\"tk\",oauth_version=\"1.0\",q=\"a%3Db=c\""},
    {"a bare '?' adds nothing", OAuthRequestType::Delete, "https://h/p?", "", "tk", "ts", "", false,
     "cs&ts",
     "DELETE&https%3A%2F%2Fh%2Fp&" + kOAuthBase + "%26oauth_token%3Dtk%26oauth_version%3D1.0",
     kOAuthItems + ",oauth_token=\"tk\",oauth_version=\"1.0\""},
    {"POST data gives one pair, later '&' and '=' stay in its value", OAuthRequestType::Post,
     "https://h/1.1/statuses/update.json", "status=Hi%20there&in_reply_to=1=2", "tk", "ts", "",
     false, "cs&ts",
     "POST&https%3A%2F%2Fh%2F1.1%2Fstatuses%2Fupdate.json&" + kOAuthBase +
         "%26oauth_token%3Dtk%26oauth_version%3D1.0%26status%3DHi%2520there%26in_reply_to%3D1%3D2",
     kOAuthItems +
         ",oauth_token=\"tk\",oauth_version=\"1.0\",status=\"Hi%20there&in_reply_to=1=2\""},
    {"POST data without '=' adds nothing", OAuthRequestType::Post, "https://h/p", "junk", "tk",
     "ts", "", false, "cs&ts",
     "POST&https%3A%2F%2Fh%2Fp&" + kOAuthBase + "%26oauth_token%3Dtk%26oauth_version%3D1.0",
     kOAuthItems + ",oauth_token=\"tk\",oauth_version=\"1.0\""},
    {"no token: no oauth_token, signing key ends with '&'", OAuthRequestType::Get,
     "https://h/oauth/request_token", "", "", "", "", false, "cs&",
     "GET&https%3A%2F%2Fh%2Foauth%2Frequest_token&" + kOAuthBase + "%26oauth_version%3D1.0",
     kOAuthItems + ",oauth_version=\"1.0\""},
    {"PIN requested and present", OAuthRequestType::Get, "https://h/oauth/access_token", "", "rt",
     "rs", "8315", true, "cs&rs",
     "GET&https%3A%2F%2Fh%2Foauth%2Faccess_token&" + kOAuthBase +
         "%26oauth_token%3Drt%26oauth_verifier%3D8315%26oauth_version%3D1.0",
     kOAuthItems + ",oauth_token=\"rt\",oauth_verifier=\"8315\",oauth_version=\"1.0\""},
    {"PIN present but not requested", OAuthRequestType::Get, "https://h/oauth/access_token", "",
     "rt", "rs", "8315", false, "cs&rs",
     "GET&https%3A%2F%2Fh%2Foauth%2Faccess_token&" + kOAuthBase +
         "%26oauth_token%3Drt%26oauth_version%3D1.0",
     kOAuthItems + ",oauth_token=\"rt\",oauth_version=\"1.0\""},
    {"PIN requested but empty", OAuthRequestType::Get, "https://h/oauth/access_token", "", "rt",
     "rs", "", true, "cs&rs",
     "GET&https%3A%2F%2Fh%2Foauth%2Faccess_token&" + kOAuthBase +
         "%26oauth_token%3Drt%26oauth_version%3D1.0",
     kOAuthItems + ",oauth_token=\"rt\",oauth_version=\"1.0\""},
};

TEST(OAuthHeader, SignsAndListsExactlyTheRequestPairs) {
    for (const HeaderCase& c : kHeaderCases) {
        oAuth auth;
        auth.setConsumerKey("ck");
        auth.setConsumerSecret("cs");
        auth.setOAuthTokenKey(c.tokenKey);
        auth.setOAuthTokenSecret(c.tokenSecret);
        auth.setOAuthPin(c.pin);
        OAuthTestPeer::fixNonce(auth, "N1", "100");

        std::string expected = "Authorization: OAuth " + c.header;
        expected.replace(expected.find("SIG"), 3, signatureOf(c.baseString, c.signingKey));

        std::string header;
        EXPECT_TRUE(
            OAuthTestPeer::headerWithFixedNonce(auth, c.type, c.url, c.data, header, c.includePin));
        EXPECT_EQ(header, expected) << c.what;
    }
}

TEST(OAuthHeader, InvalidTypeStillGivesAHeaderWithoutSignature) {
    for (int type : {0, 4, -1}) {
        oAuth auth;
        auth.setConsumerKey("ck");
        auth.setOAuthTokenKey("tk");
        OAuthTestPeer::fixNonce(auth, "N1", "100");
        std::string header;
        EXPECT_TRUE(OAuthTestPeer::headerWithFixedNonce(auth, static_cast<OAuthRequestType>(type),
                                                        "https://h/p?a=1", "", header, false));
        EXPECT_EQ(header,
                  "Authorization: OAuth a=\"1\",oauth_consumer_key=\"ck\",oauth_nonce=\"N1\","
                  "oauth_signature_method=\"HMAC-SHA1\",oauth_timestamp=\"100\","
                  "oauth_token=\"tk\",oauth_version=\"1.0\"")
            << type;
    }
}

TEST(OAuthHeader, QueryValuesReachTheHeaderAsInTheUrl) {
    oAuth auth;
    auth.setConsumerKey("ck");
    auth.setOAuthTokenKey("tk");
    std::string header;
    ASSERT_TRUE(auth.getOAuthHeader(OAuthRequestType::Get,
                                    "https://h/1.1/search/tweets.json?q=" + urlencode("a b&c") +
                                        "&count=20&include_entities=true",
                                    "", header, 0, false));
    EXPECT_EQ(headerItem(header, "q"), "a%20b%26c");
    EXPECT_EQ(headerItem(header, "count"), "20");
    EXPECT_EQ(headerItem(header, "include_entities"), "true");
    // Query pairs and oauth parameters in one sorted list; the signature precedes the
    // signature method because "=" sorts before "_".
    std::vector<std::string> names;
    for (const auto& item : headerItems(header)) {
        names.push_back(item.first);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"count", "include_entities", "oauth_consumer_key",
                                        "oauth_nonce", "oauth_signature", "oauth_signature_method",
                                        "oauth_timestamp", "oauth_token", "oauth_version", "q"}));
}

TEST(OAuthHeader, HostileRequestsNeverBreakTheHeader) {
    const std::string longUrl = "https://h/p?" + std::string(300000, 'x') + "=" +
                                std::string(300000, '%') + "&" + std::string(100000, '&');
    struct Case {
        std::string url, data;
    };
    const Case cases[] = {
        {"", ""},
        {"?", "="},
        {"?&&&===&=", "==&&"},
        {"\0\xFF?\0=\0&\xFE"s, "\0=\xFF"s},
        {"https://h/p?\"=\"&,=,", "\"=\",\r\n"},
        {longUrl, std::string(200000, '=')},
    };
    for (const Case& c : cases) {
        for (int type : {1, 2, 3, 9}) {
            oAuth auth;
            auth.setConsumerKey("ck");
            std::string header;
            EXPECT_TRUE(auth.getOAuthHeader(static_cast<OAuthRequestType>(type), c.url, c.data,
                                            header, -5, true));
            EXPECT_EQ(header.rfind("Authorization: OAuth ", 0), 0u);
            EXPECT_NE(header.find("oauth_consumer_key=\"ck\""), std::string::npos);
            EXPECT_EQ(header.find("oauth_signature=\"") != std::string::npos, type <= 3);
        }
    }
}

}  // namespace
