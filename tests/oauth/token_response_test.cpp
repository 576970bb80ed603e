#include <gtest/gtest.h>

#include <string>

#include "oauth/oauth.h"

namespace {

using namespace std::string_literals;

struct Tokens {
    std::string key, secret, screenName;
    bool operator==(const Tokens&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Tokens& t) {
    return out << "{" << t.key << " | " << t.secret << " | " << t.screenName << "}";
}

// Extracts from a response into an object that already holds "K", "S" and "N".
Tokens extractedFrom(const std::string& response) {
    oAuth auth;
    auth.setOAuthTokenKey("K");
    auth.setOAuthTokenSecret("S");
    auth.setOAuthScreenName("N");
    EXPECT_TRUE(auth.extractOAuthTokenKeySecret(response));
    Tokens tokens;
    auth.getOAuthTokenKey(tokens.key);
    auth.getOAuthTokenSecret(tokens.secret);
    auth.getOAuthScreenName(tokens.screenName);
    return tokens;
}

TEST(ExtractTokens, Responses) {
    const std::string longValue(1 << 20, 'v');
    struct Case {
        const char* what;
        std::string response;
        Tokens expected;
    };
    const Case cases[] = {
        {"request token",
         "oauth_token=Z6eEdO8MOmk394WozF5oKyuAv855l4Mlqo7hhlSLik&oauth_token_secret="
         "Kd75W4OQfb2oJTV0vzGzeXftVAwgMnEK9MumzYcM&oauth_callback_confirmed=true",
         {"Z6eEdO8MOmk394WozF5oKyuAv855l4Mlqo7hhlSLik", "Kd75W4OQfb2oJTV0vzGzeXftVAwgMnEK9MumzYcM",
          "N"}},
        {"access token with screen name to the end",
         "oauth_token=6253282-eWudHldSbIaelX7swmsiHImEL4KinwaGloHANdrY&oauth_token_secret="
         "2EEfA6BG5ly3sR3XjE0IBSnlQu4ZrUzPiYTmrkVU&user_id=6253282&screen_name=twitterapi",
         {"6253282-eWudHldSbIaelX7swmsiHImEL4KinwaGloHANdrY",
          "2EEfA6BG5ly3sR3XjE0IBSnlQu4ZrUzPiYTmrkVU", "twitterapi"}},
        {"empty response", "", {"K", "S", "N"}},
        {"names end the response", "oauth_token", {"K", "S", "N"}},
        {"values without terminator", "oauth_token=abc", {"K", "S", "N"}},
        {"secret last without '&'", "oauth_token=a&oauth_token_secret=b", {"a", "S", "N"}},
        {"token key ends at a double quote", "oauth_token=abc\"x&", {"abc", "S", "N"}},
        {"empty values", "oauth_token=&oauth_token_secret=&screen_name=", {"", "", ""}},
        {"missing '=': one byte is skipped whatever it is", "oauth_tokenXabc&", {"abc", "S", "N"}},
        {"secret first: the first 'oauth_token' is the secret's name",
         "oauth_token_secret=S2&oauth_token=K2&",
         {"secret=S2", "S2", "N"}},
        {"repeated keys: the first one counts",
         "oauth_token=A&oauth_token=B&oauth_token_secret=C&oauth_token_secret=D&",
         {"A", "C", "N"}},
        {"screen name keeps everything behind it",
         "screen_name=bob&oauth_token=t&\r\n",
         {"t", "S", "bob&oauth_token=t&\r\n"}},
        {"binary junk around the names",
         "\0\xFF\x01oauth_token=\x01\0\x02&\xFE\0oauth_token_secret=\xFF\xFF&\0"s,
         {"\x01\0\x02"s, "\xFF\xFF", "N"}},
        {"very long value", "oauth_token=" + longValue + "&", {longValue, "S", "N"}},
        {"very long junk", std::string(1 << 20, '&'), {"K", "S", "N"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(extractedFrom(c.response), c.expected) << c.what;
    }
}

// Takes an access-token answer into an object that holds "K", "S" and "N" before.
Tokens takenFrom(const std::string& response, bool expectedWhole) {
    oAuth auth;
    auth.setOAuthTokenKey("K");
    auth.setOAuthTokenSecret("S");
    auth.setOAuthScreenName("N");
    EXPECT_EQ(auth.takeAccessTokenAnswer(response), expectedWhole) << response;
    Tokens tokens;
    auth.getOAuthTokenKey(tokens.key);
    auth.getOAuthTokenSecret(tokens.secret);
    auth.getOAuthScreenName(tokens.screenName);
    return tokens;
}

TEST(AccessTokenAnswer, OnlyAWholeAnswerIsTakenEachFieldByItsName) {
    const std::string whole =
        "oauth_token=6253282-eWudHldSbIaelX7swmsiHImEL4KinwaGloHANdrY&oauth_token_secret="
        "2EEfA6BG5ly3sR3XjE0IBSnlQu4ZrUzPiYTmrkVU&user_id=6253282&screen_name=twitterapi";
    const Tokens taken{"6253282-eWudHldSbIaelX7swmsiHImEL4KinwaGloHANdrY",
                       "2EEfA6BG5ly3sR3XjE0IBSnlQu4ZrUzPiYTmrkVU", "twitterapi"};
    const Tokens unchanged{"K", "S", "N"};
    struct Case {
        const char* what;
        std::string response;
        bool whole;
        Tokens expected;
    };
    const Case cases[] = {
        {"whole", whole, true, taken},
        {"with a field after the screen name", whole + "&x_auth_expires=0", true, taken},
        {"fields in another order",
         "screen_name=twitterapi&user_id=6253282&oauth_token_secret="
         "2EEfA6BG5ly3sR3XjE0IBSnlQu4ZrUzPiYTmrkVU&oauth_token=6253282-"
         "eWudHldSbIaelX7swmsiHImEL4KinwaGloHANdrY",
         true, taken},
        {"cut inside the secret", whole.substr(0, 80), false, unchanged},
        {"cut behind the user id", whole.substr(0, whole.find("&screen_name")), false, unchanged},
        {"no secret", "oauth_token=a&user_id=1&screen_name=ann", false, unchanged},
        {"empty secret", "oauth_token=a&oauth_token_secret=&user_id=1&screen_name=ann", false,
         unchanged},
        {"empty screen name", "oauth_token=a&oauth_token_secret=b&user_id=1&screen_name=", false,
         unchanged},
        {"a name inside another name does not count",
         "xoauth_token=a&oauth_token_secret=b&user_id=1&screen_name=ann", false, unchanged},
        {"empty", "", false, unchanged},
        {"an error page", "<html><body>Sorry</body></html>", false, unchanged},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(takenFrom(c.response, c.whole), c.expected) << c.what;
    }
}

}  // namespace
