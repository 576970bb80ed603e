#include "connection/twitter.h"

#include <vector>

#include "api/deployment_settings.h"
#include "connection/account_store.h"
#include "connection/answer_reports.h"
#include "connection/connection_state.h"
#include "data/account_secrets.h"
#include "data/json_data.h"
#include "data/user_container.h"
#include "diag/debug_log.h"

Twitter::Twitter()
    : m_pagingIds{std::string()},
      m_pageDocument(std::make_unique<JSONData>(kEmptyDocumentText)),
      m_userDocument(std::make_unique<JSONData>(kEmptyDocumentText)) {
    reportRateLimitsOf(*this, m_accountName);
}

Twitter::~Twitter() = default;

bool Twitter::init(const std::string& name) {
    constexpr const char* kName = "Twitter::init";
    m_keysPresent = false;
    debugLog(kName, "Setting username", name, 2);
    storeTwitterUsername(name);

    const DeploymentSettings& settings = deploymentSettings();
    m_auth.setConsumerKey(settings.consumerKey);
    m_auth.setConsumerSecret(settings.consumerSecret);
    debugLog(kName, "Set key and secret for current user", name, 2);

    // A secret the keyring did not give is no token pair: the account signs in again.
    const UserKeys* keys = userContainer().findUser(m_accountName);
    if (keys != nullptr && !keys->tokenSecret.empty()) {
        m_keysPresent = true;
        m_auth.setOAuthTokenKey(keys->tokenKey);
        m_auth.setOAuthTokenSecret(keys->tokenSecret);
    } else {
        m_auth.setOAuthTokenKey("");
        m_auth.setOAuthTokenSecret("");
        debugLog(kName, "No keys found", "", 2);
    }
    debugLog(kName, "Init done", "", 2);
    return m_keysPresent;
}

bool Twitter::oAuthInit(const std::string& /*name*/) {
    constexpr const char* kName = "Twitter::oAuthInit";
    m_keysPresent = false;
    debugLog(kName, "Requesting request token...", "", 0);
    std::string authorizeUrl;
    if (!fetchRequestToken(authorizeUrl)) {
        debugLog(kName, "Request token failed", "", 0);
        return false;
    }
    debugLog(kName, "Retrieving PIN", "", 0);
    if (!oAuthHandlePIN(authorizeUrl)) {
        debugLog(kName, "Retrieving PIN failed, wrong username or password?", "", 0);
        return false;
    }
    debugLog(kName, "Request access token...", "", 0);
    if (!fetchAccessToken()) {
        debugLog(kName, "Request access failed", "", 0);
        return false;
    }

    std::string tokenKey;
    std::string tokenSecret;
    m_auth.getOAuthTokenKey(tokenKey);
    m_auth.getOAuthTokenSecret(tokenSecret);
    UserContainer& store = userContainer();
    storeAccount(store, m_accountName, tokenKey, tokenSecret);
    for (const auto& account : store) {
        debugLog("UserContainer::save", "Content", account.first, 2);
    }
    // A file that cannot be written says so itself; the account still works for this run.
    store.save(accountFileName());
    m_keysPresent = true;
    return true;
}

const char* Twitter::getSavedUser(std::uint32_t index) {
    constexpr const char* kName = "Twitter::getSavedUser";
    debugLog(kName, "Begin", static_cast<std::int32_t>(index), 2);
    std::vector<const char*> names;
    userContainer().getUsers(names);
    if (index >= names.size()) {
        debugLog(kName, "Index larger than number of users", "", 1);
        return "";
    }
    debugLog(kName, "Returning", names[index], 0);
    return names[index];
}

bool Twitter::adoptDocuments(const std::string& pageText, const std::string& userText) {
    std::unique_ptr<JSONData> page = parseResponse(pageText);
    std::unique_ptr<JSONData> user = parseResponse(userText);
    if (!page || !user) {
        return false;
    }
    m_pageDocument = std::move(page);
    m_userDocument = std::move(user);
    return true;
}
