#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <set>
#include <string>

#include "tests/oauth/oauth_test_peer.h"

namespace {

bool isLowerHex(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(Nonce, TwoHeadersInOneSecondShareTheTimestampButNotTheNonce) {
    oAuth auth;
    auth.setConsumerKey("ck");
    auth.setOAuthTokenKey("tk");
    std::string first, second;
    // Retry when the clock ticks over between the two headers.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::time_t before = std::time(nullptr);
        auth.getOAuthHeader(OAuthRequestType::Get, "https://h/p?count=1", "", first, 0, false);
        auth.getOAuthHeader(OAuthRequestType::Get, "https://h/p?count=1", "", second, 0, false);
        if (std::time(nullptr) == before) {
            break;
        }
    }
    const std::string timestamp = headerItem(first, "oauth_timestamp");
    EXPECT_EQ(headerItem(second, "oauth_timestamp"), timestamp);
    const std::string nonce1 = headerItem(first, "oauth_nonce");
    const std::string nonce2 = headerItem(second, "oauth_nonce");
    EXPECT_NE(nonce1, nonce2);
    EXPECT_NE(headerItem(first, "oauth_signature"), headerItem(second, "oauth_signature"));
    for (const std::string& nonce : {nonce1, nonce2}) {
        ASSERT_EQ(nonce.rfind(timestamp, 0), 0u) << nonce;
        EXPECT_TRUE(isLowerHex(nonce.substr(timestamp.size()))) << nonce;
    }
}

TEST(Nonce, ManyNoncesAreAllDifferent) {
    oAuth auth;
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        OAuthTestPeer::makeNonce(auth, 0);
        EXPECT_TRUE(seen.insert(OAuthTestPeer::nonce(auth)).second) << OAuthTestPeer::nonce(auth);
    }
}

TEST(Nonce, TimestampIsTheLocalClockPlusTheOffset) {
    for (std::int32_t offset : {-30, 0, 1, 86400, INT32_MIN, INT32_MAX}) {
        oAuth auth;
        const long long before = std::time(nullptr);
        OAuthTestPeer::makeNonce(auth, offset);
        const long long after = std::time(nullptr);
        const long long stamp = std::stoll(OAuthTestPeer::timestamp(auth));
        EXPECT_GE(stamp - offset, before) << offset;
        EXPECT_LE(stamp - offset, after) << offset;
        EXPECT_EQ(OAuthTestPeer::timestamp(auth), std::to_string(stamp));
    }
}

TEST(Nonce, HeaderCarriesTheOffsetTimestamp) {
    oAuth auth;
    std::string header;
    const long long before = std::time(nullptr);
    auth.getOAuthHeader(OAuthRequestType::Get, "https://h/p", "", header, -30, false);
    const long long after = std::time(nullptr);
    const long long stamp = std::stoll(headerItem(header, "oauth_timestamp"));
    EXPECT_GE(stamp, before - 30);
    EXPECT_LE(stamp, after - 30);
}

}  // namespace
