#include <cstddef>
#include <string_view>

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

// The value of the first "name=value" field of a form-encoded answer with that name; empty
// when there is none.
std::string_view fieldValue(std::string_view answer, std::string_view name) {
    while (!answer.empty()) {
        const std::size_t end = answer.find('&');
        const std::string_view field = answer.substr(0, end);
        if (field.size() > name.size() && field.substr(0, name.size()) == name &&
            field[name.size()] == '=') {
            return field.substr(name.size() + 1);
        }
        if (end == std::string_view::npos) {
            break;
        }
        answer.remove_prefix(end + 1);
    }
    return {};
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

bool oAuth::takeAccessTokenAnswer(std::string_view response) {
    const std::string_view key = fieldValue(response, oAuthDefaults::TOKEN_KEY);
    const std::string_view secret = fieldValue(response, oAuthDefaults::TOKENSECRET_KEY);
    const std::string_view userId = fieldValue(response, oAuthDefaults::USERID_KEY);
    const std::string_view screenName = fieldValue(response, oAuthDefaults::SCREENNAME_KEY);
    // The service sends the user's id and name after the pair: an answer cut short, even
    // inside the secret, lacks them.
    if (key.empty() || secret.empty() || userId.empty() || screenName.empty()) {
        debugLog("takeAccessTokenAnswer", "Access token answer incomplete", "", 1);
        return false;
    }
    m_oAuthTokenKey = key;
    m_oAuthTokenSecret = secret;
    m_oAuthScreenName = screenName;
    debugLog("takeAccessTokenAnswer", "m_oAuthTokenKey", m_oAuthTokenKey, 2);
    return true;
}
