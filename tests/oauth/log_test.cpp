#include <gtest/gtest.h>

#include <string>

#include "diag/debug_log.h"
#include "oauth/oauth.h"
#include "tests/support/log_recorder.h"

namespace {

class OAuthLogTest : public ::testing::Test {
protected:
    // Everything the action writes to the debug log.
    template <typename Action>
    static std::string logOf(Action action) {
        LogRecorder log;
        log.record(action);
        return log.text();
    }
};

TEST_F(OAuthLogTest, SecretsAndPinNeverReachTheLog) {
    const std::string consumerSecret = "ConsumerSecretQ7w9e1r3t5y7u9i1o3p5a7s9d1f3g5h7j9";
    const std::string tokenSecret = "TokenSecretZ2x4c6v8b0n2m4";
    const std::string pin = "PinV1b3n5";
    const std::string issuedSecret = "IssuedSecretL0k8j6h4g2";

    const std::string log = logOf([&] {
        oAuth auth;
        auth.setConsumerKey("ck");
        auth.setConsumerSecret(consumerSecret);
        auth.setOAuthTokenKey("tk");
        auth.setOAuthTokenSecret(tokenSecret);
        auth.setOAuthPin(pin);
        std::string header;
        auth.getOAuthHeader(OAuthRequestType::Get, "https://h/oauth/access_token?a=1", "", header,
                            -30, true);
        auth.getOAuthHeader(OAuthRequestType::Post, "https://h/p", "status=x", header, 0, true);
        auth.extractOAuthTokenKeySecret("oauth_token=t2&oauth_token_secret=" + issuedSecret +
                                        "&user_id=1&screen_name=me");
    });
    for (const std::string& secret : {consumerSecret, tokenSecret, pin, issuedSecret}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
    // The steps are still logged, with the secret values left out.
    for (const char* line :
         {"oAuth::setConsumerKey: Func start (ck)\n", "oAuth::setConsumerSecret: Func start ()\n",
          "oAuth: Timestamp offset (-30)\n", "buildOAuthTokenKeyValuePairs: m_oAuthPin ()\n",
          "oAuth: rawData ()\n", "oAuth: Header 1 (Authorization: OAuth )\n",
          "extractOAuthTokenKeySecret: m_oAuthTokenKey (t2)\n"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
}

}  // namespace
