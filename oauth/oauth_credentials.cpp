#include "diag/debug_log.h"
#include "oauth/oauth.h"

void oAuth::setConsumerKey(std::string_view consumerKey) {
    debugLog("oAuth::setConsumerKey", "Func start", consumerKey, 2);
    m_consumerKey = consumerKey;
}

void oAuth::setConsumerSecret(std::string_view consumerSecret) {
    debugLog("oAuth::setConsumerSecret", "Func start", "", 2);
    m_consumerSecret = consumerSecret;
}

void oAuth::setOAuthTokenKey(std::string_view oAuthTokenKey) {
    m_oAuthTokenKey = oAuthTokenKey;
}

void oAuth::setOAuthTokenSecret(std::string_view oAuthTokenSecret) {
    m_oAuthTokenSecret = oAuthTokenSecret;
}

void oAuth::setOAuthPin(std::string_view oAuthPin) {
    m_oAuthPin = oAuthPin;
}

void oAuth::setOAuthScreenName(std::string_view oAuthScreenName) {
    m_oAuthScreenName = oAuthScreenName;
}

void oAuth::getConsumerKey(std::string& consumerKey) const {
    consumerKey = m_consumerKey;
}

void oAuth::getConsumerSecret(std::string& consumerSecret) const {
    consumerSecret = m_consumerSecret;
}

void oAuth::getOAuthTokenKey(std::string& oAuthTokenKey) const {
    oAuthTokenKey = m_oAuthTokenKey;
}

void oAuth::getOAuthTokenSecret(std::string& oAuthTokenSecret) const {
    oAuthTokenSecret = m_oAuthTokenSecret;
}

void oAuth::getOAuthPin(std::string& oAuthPin) const {
    oAuthPin = m_oAuthPin;
}

void oAuth::getOAuthScreenName(std::string& oAuthScreenName) const {
    oAuthScreenName = m_oAuthScreenName;
}
