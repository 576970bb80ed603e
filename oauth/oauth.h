#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "oauth/encoding.h"
#include "oauth/hmac_sha1.h"
#include "oauth/oauth_defaults.h"

// The OAuth 1.0a credentials of one account and the signer of its requests: produces the
// "Authorization: OAuth " header line of each request (HMAC-SHA1) and reads the token pair
// and screen name out of the service's token responses. Works on texts only.
class oAuth {
public:
    oAuth() = default;

    void setConsumerKey(std::string_view consumerKey);
    void setConsumerSecret(std::string_view consumerSecret);
    void setOAuthTokenKey(std::string_view oAuthTokenKey);
    void setOAuthTokenSecret(std::string_view oAuthTokenSecret);
    void setOAuthPin(std::string_view oAuthPin);
    void setOAuthScreenName(std::string_view oAuthScreenName);

    void getConsumerKey(std::string& consumerKey) const;
    void getConsumerSecret(std::string& consumerSecret) const;
    void getOAuthTokenKey(std::string& oAuthTokenKey) const;
    void getOAuthTokenSecret(std::string& oAuthTokenSecret) const;
    void getOAuthPin(std::string& oAuthPin) const;
    void getOAuthScreenName(std::string& oAuthScreenName) const;

    // rawUrl is the full URL with its query; query values and the POST data value in rawData
    // arrive already encoded with urlencode. timestampOffset (seconds) is added to the local
    // clock; includePin signs and sends the PIN as "oauth_verifier".
    bool getOAuthHeader(OAuthRequestType type, std::string_view rawUrl, std::string_view rawData,
                        std::string& header, std::int32_t timestampOffset, bool includePin);

    // Takes token key, token secret and screen name from a token response; a value that is
    // missing or not terminated leaves its member unchanged.
    bool extractOAuthTokenKeySecret(std::string_view response);
    // Takes the access token pair and the screen name from the access-token answer, each
    // field found by its name wherever it stands. Only a whole answer (token key and secret,
    // user id and screen name, none empty) is taken; otherwise nothing changes and the
    // result is false.
    bool takeAccessTokenAnswer(std::string_view response);

private:
    // Tests sign with a fixed nonce and timestamp through this to compare whole headers.
    friend class OAuthTestPeer;

    bool composeHeader(OAuthRequestType type, std::string_view rawUrl, std::string_view rawData,
                       std::string& header, std::int32_t timestampOffset, bool includePin,
                       bool freshNonce);
    bool getSignature(OAuthRequestType type, std::string_view url, const OAuthKeyValuePairs& pairs,
                      std::string& signature) const;
    bool buildOAuthTokenKeyValuePairs(bool includePin, std::string_view rawData,
                                      std::string_view signature, OAuthKeyValuePairs& pairs,
                                      bool freshNonce, std::int32_t timestampOffset);
    static bool getStringFromOAuthKeyValuePairs(const OAuthKeyValuePairs& pairs, std::string& text,
                                                std::string_view separator);
    void makeNonceAndTimestamp(std::int32_t timestampOffset);

    std::string m_consumerKey;
    std::string m_consumerSecret;
    std::string m_oAuthTokenKey;
    std::string m_oAuthTokenSecret;
    std::string m_oAuthPin;
    std::string m_oAuthNonce;
    std::string m_oAuthTimestamp;
    std::string m_oAuthScreenName;
};
