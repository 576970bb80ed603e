#include "diag/debug_log.h"
#include "oauth/oauth.h"

namespace {

// The text behind the first occurrence of a name, skipping the one byte of its "=";
// false when the name is missing or ends the response.
bool textBehindName(std::string_view response, std::string_view name, std::string_view& rest) {
    const std::size_t at = response.find(name);
    if (at == std::string_view::npos || at + name.size() >= response.size()) {
        return false;
    }
    rest = response.substr(at + name.size() + 1);
    return true;
}

}  // namespace

bool oAuth::extractOAuthTokenKeySecret(std::string_view response) {
    if (response.empty()) {
        return true;
    }
    std::string_view rest;
    if (textBehindName(response, oAuthDefaults::TOKEN_KEY, rest)) {
        const std::size_t end = rest.find_first_of("&\"");
        if (end != std::string_view::npos) {
            m_oAuthTokenKey = rest.substr(0, end);
        }
        debugLog("extractOAuthTokenKeySecret", "m_oAuthTokenKey", m_oAuthTokenKey, 2);
    }
    if (textBehindName(response, oAuthDefaults::TOKENSECRET_KEY, rest)) {
        const std::size_t end = rest.find('&');
        if (end != std::string_view::npos) {
            m_oAuthTokenSecret = rest.substr(0, end);
        }
    }
    if (textBehindName(response, oAuthDefaults::SCREENNAME_KEY, rest)) {
        m_oAuthScreenName = rest;
    }
    return true;
}
