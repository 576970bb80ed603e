#include <memory>
#include <string>
#include <string_view>

#include "api/api_client.h"
#include "api/service_urls.h"
#include "api/user_pwd_dialog.h"
#include "diag/debug_log.h"
#include "oauth/encoding.h"

namespace {

constexpr std::string_view kRequestTokenPath = "/oauth/request_token";
constexpr std::string_view kAuthorizePath = "/oauth/authorize?oauth_token=";
constexpr std::string_view kAccessTokenPath = "/oauth/access_token";

// Markers of the service's authorisation page and of the page that shows the PIN.
constexpr std::string_view kAuthenticityTokenStart =
    "authenticity_token\" type=\"hidden\" value=\"";
constexpr std::string_view kOAuthTokenStart = "oauth_token\" type=\"hidden\" value=\"";
constexpr std::string_view kHiddenValueEnd = "\">";
constexpr std::string_view kPinStart = "code-desc\"><code>";
constexpr std::string_view kPinEnd = "</code>";

// The bytes between the first start marker and the first end marker behind it.
bool textBetween(const std::string& page, std::string_view startMarker, std::string_view endMarker,
                 std::string& value) {
    std::size_t start = page.find(startMarker);
    if (start == std::string::npos) {
        return false;
    }
    start += startMarker.size();
    std::size_t end = page.find(endMarker, start);
    if (end == std::string::npos) {
        return false;
    }
    value = page.substr(start, end - start);
    return true;
}

struct CurlFree {
    void operator()(char* text) const { curl_free(text); }
};

}  // namespace

void ApiClient::askUserPwd() {
    prepareUserPwdDlg(m_accountName.c_str());
    runUserPwdDlg();
    const char* name = getDlgUserName();
    const char* password = getDlgPassword();
    m_accountName = name != nullptr ? name : "";
    m_accountPassword = password != nullptr ? password : "";

    // The password goes into a form body; it is kept only in its encoded form.
    std::unique_ptr<char, CurlFree> encoded(curl_easy_escape(
        m_curl.get(), m_accountPassword.data(), static_cast<int>(m_accountPassword.size())));
    m_accountPassword = encoded ? encoded.get() : "";

    debugLog("askUserPwd()", "Username from dlg", m_accountName, 2);
    debugLog("askUserPwd()", "Passlen from dlg",
             static_cast<std::int32_t>(m_accountPassword.size()), 2);
}

std::string ApiClient::getTwitterUsername() {
    debugLog("getTwitterUsername()", "Retrieve username", "", 2);
    if (m_accountName.empty()) {
        askUserPwd();
    }
    return m_accountName;
}

std::string ApiClient::getTwitterPassword() {
    debugLog("getTwitterPassword()", "Retrieve password", "", 2);
    if (m_accountPassword.empty()) {
        askUserPwd();
    }
    return m_accountPassword;
}

bool ApiClient::fetchRequestToken(std::string& authorizeUrl) {
    authorizeUrl.clear();
    debugLog("ApiClient", "Getting request token key and secret...", "", 0);
    if (!hasCurlHandle() || !consumerCredentialsPresent("ApiClient")) {
        return false;
    }

    std::string url = webUrl(kRequestTokenPath);
    std::string header;
    if (!m_auth.getOAuthHeader(OAuthRequestType::Get, url, "", header, m_timeOffset, false)) {
        return false;
    }
    debugLog("ApiClient", "Perform Get", header, 1);
    if (!performTokenGet(url, header)) {
        return false;
    }

    std::string response;
    lastResponseText(response);
    // The answer holds the token secret.
    debugLog("ApiClient", "Twitter responsed", "", 1);
    m_auth.extractOAuthTokenKeySecret(response);

    std::string tokenKey;
    m_auth.getOAuthTokenKey(tokenKey);
    authorizeUrl = webUrl(kAuthorizePath) + tokenKey;
    return true;
}

bool ApiClient::oAuthHandlePIN(const std::string& authorizeUrl) {
    debugLog("ApiClient", "oAuthHandlePIN", "", 2);
    if (!hasCurlHandle()) {
        debugLog("ApiClient::oAuthHandlePIN", "curl not initialized!", "", 0);
        return false;
    }

    // The authorisation page: its two hidden values and the session cookie it sets.
    std::string authenticityToken;
    std::string oauthToken;
    prepareRequest();
    // An empty cookie line switches the cookie engine on, so the page's cookies go back
    // with the login form.
    curl_easy_setopt(m_curl.get(), CURLOPT_COOKIELIST, "");
    if (transferSigned(OAuthRequestType::Get, authorizeUrl, "", false) != CURLE_OK) {
        return false;
    }
    if (!textBetween(m_responseText, kAuthenticityTokenStart, kHiddenValueEnd, authenticityToken) ||
        !textBetween(m_responseText, kOAuthTokenStart, kHiddenValueEnd, oauthToken)) {
        return false;
    }

    // The login form. The user name is asked for first: when it is missing, the dialog
    // that supplies it supplies the password as well.
    prepareRequest();
    std::string userName = urlencode(getTwitterUsername());
    std::string password = getTwitterPassword();
    std::string body = "authenticity_token=" + authenticityToken +
                       "&redirect_after_login=" + authorizeUrl + "&oauth_token=" + oauthToken +
                       "&session[username_or_email]=" + userName + "&session[password]=" + password;

    // Posted as it stands: the password is encoded already, the rest goes as the page had it.
    if (transferSigned(OAuthRequestType::Post, authorizeUrl, body, false) != CURLE_OK) {
        return false;
    }

    std::string pin;
    if (!textBetween(m_responseText, kPinStart, kPinEnd, pin)) {
        return false;
    }
    m_auth.setOAuthPin(pin);
    return true;
}

bool ApiClient::fetchAccessToken() {
    if (!hasCurlHandle() || !consumerCredentialsPresent("ApiClient")) {
        return false;
    }
    std::string url = webUrl(kAccessTokenPath);
    std::string header;
    // The header carries the PIN as the verifier.
    if (!m_auth.getOAuthHeader(OAuthRequestType::Get, url, "", header, m_timeOffset, true)) {
        return false;
    }
    debugLog("ApiClient", "Executing Get", "", 1);
    if (!performTokenGet(url, header)) {
        return false;
    }

    std::string response;
    lastResponseText(response);
    debugLog("ApiClient", "Executed", "", 1);
    // A broken pair must never be stored: it would fail every request of the account.
    return m_auth.takeAccessTokenAnswer(response);
}
