#include <algorithm>
#include <vector>

#include "diag/debug_log.h"
#include "oauth/oauth.h"
#include "oauth/signature_base_string.h"

namespace {

// Query pieces "name=value" go into the map as they stand; a piece without "=" is dropped.
void addQueryPairs(std::string_view query, OAuthKeyValuePairs& pairs) {
    while (true) {
        const std::size_t end = query.find('&');
        const std::string_view piece = query.substr(0, end);
        const std::size_t equals = piece.find('=');
        if (equals != std::string_view::npos) {
            pairs.insert_or_assign(std::string(piece.substr(0, equals)),
                                   std::string(piece.substr(equals + 1)));
        }
        if (end == std::string_view::npos) {
            return;
        }
        query.remove_prefix(end + 1);
    }
}

}  // namespace

bool oAuth::getOAuthHeader(OAuthRequestType type, std::string_view rawUrl, std::string_view rawData,
                           std::string& header, std::int32_t timestampOffset, bool includePin) {
    return composeHeader(type, rawUrl, rawData, header, timestampOffset, includePin, true);
}

bool oAuth::composeHeader(OAuthRequestType type, std::string_view rawUrl, std::string_view rawData,
                          std::string& header, std::int32_t timestampOffset, bool includePin,
                          bool freshNonce) {
    constexpr std::string_view kLog = "getOAuthHeader";
    header.clear();
    OAuthKeyValuePairs pairs;
    std::string_view baseUrl = rawUrl;

    const std::size_t question = rawUrl.find('?');
    debugLog(kLog, "rawUrl", rawUrl, 2);
    if (question != std::string_view::npos) {
        baseUrl = rawUrl.substr(0, question);
        addQueryPairs(rawUrl.substr(question + 1), pairs);
    }

    buildOAuthTokenKeyValuePairs(includePin, rawData, "", pairs, freshNonce, timestampOffset);

    debugLog(kLog, "getSignature()", "", 2);
    std::string signature;
    getSignature(type, baseUrl, pairs, signature);

    // Same nonce and timestamp, now with the signature; the query and POST pairs stay.
    debugLog(kLog, "buildOAuthTokenKeyValuePairs", "", 2);
    buildOAuthTokenKeyValuePairs(includePin, "", signature, pairs, false, timestampOffset);

    debugLog(kLog, "getStringFromOAuthKeyValuePairs()", "", 2);
    std::string parameters;
    getStringFromOAuthKeyValuePairs(pairs, parameters, ",");

    debugLog(kLog, "assign()", "", 2);
    header = oAuthDefaults::AUTHHEADER_PREFIX;
    debugLog("oAuth", "Header 1", header, 2);
    header += parameters;
    debugLog("oAuth", "Header 2", "", 2);
    return !header.empty();
}

bool oAuth::getSignature(OAuthRequestType type, std::string_view url,
                         const OAuthKeyValuePairs& pairs, std::string& signature) const {
    constexpr std::string_view kLog = "getSignature";
    debugLog(kLog, "rawUrl", url, 2);
    signature.clear();
    debugLog(kLog, "getStringFromOAuthKeyValuePairs()", "", 2);
    std::string parameters;
    getStringFromOAuthKeyValuePairs(pairs, parameters, "&");
    debugLog(kLog, "rawParams", "", 2);

    std::string baseString;
    if (!signatureBaseString(type, url, parameters, baseString)) {
        return false;
    }
    debugLog(kLog, "memset()", "", 2);

    std::string signingKey = m_consumerSecret;
    signingKey.append("&").append(m_oAuthTokenSecret);

    debugLog(kLog, "HMAC_SHA1()", "", 2);
    debugLog(kLog, "HMAC_SHA1()", "", 2);
    const Sha1Digest digest = HMAC_SHA1(baseString, signingKey);
    debugLog(kLog, "base64_encode",
             std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()), 2);

    const std::string base64 = base64_encode(digest.data(), digest.size());
    debugLog(kLog, "urlencode", base64, 2);
    signature = urlencode(base64);
    debugLog(kLog, "finish", signature, 2);
    return !signature.empty();
}

bool oAuth::buildOAuthTokenKeyValuePairs(bool includePin, std::string_view rawData,
                                         std::string_view signature, OAuthKeyValuePairs& pairs,
                                         bool freshNonce, std::int32_t timestampOffset) {
    constexpr std::string_view kLog = "buildOAuthTokenKeyValuePairs";
    using namespace oAuthDefaults;
    if (freshNonce) {
        makeNonceAndTimestamp(timestampOffset);
    }
    debugLog(kLog, "oAuthDefaults::CONSUMERKEY_KEY", CONSUMERKEY_KEY, 2);
    pairs.insert_or_assign(std::string(CONSUMERKEY_KEY), m_consumerKey);
    debugLog(kLog, "m_consumerKey", m_consumerKey, 2);
    pairs.insert_or_assign(std::string(NONCE_KEY), m_oAuthNonce);
    if (!signature.empty()) {
        debugLog(kLog, "oauthSignature", signature, 2);
        pairs.insert_or_assign(std::string(SIGNATURE_KEY), std::string(signature));
    }
    pairs.insert_or_assign(std::string(SIGNATUREMETHOD_KEY), std::string(SIGNATUREMETHOD_VALUE));
    pairs.insert_or_assign(std::string(TIMESTAMP_KEY), m_oAuthTimestamp);
    if (!m_oAuthTokenKey.empty()) {
        debugLog(kLog, "m_oAuthTokenKey", m_oAuthTokenKey, 2);
        pairs.insert_or_assign(std::string(TOKEN_KEY), m_oAuthTokenKey);
    }
    if (includePin && !m_oAuthPin.empty()) {
        debugLog(kLog, "m_oAuthPin", "", 2);
        pairs.insert_or_assign(std::string(VERIFIER_KEY), m_oAuthPin);
    }
    pairs.insert_or_assign(std::string(VERSION_KEY), std::string(VERSION_VALUE));

    debugLog("oAuth", "rawData", "", 2);
    // Only the first pair of the POST data is signed; later "&" and "=" stay in its value.
    const std::size_t equals = rawData.find('=');
    if (equals != std::string_view::npos) {
        pairs.insert_or_assign(std::string(rawData.substr(0, equals)),
                               std::string(rawData.substr(equals + 1)));
    }
    debugLog("oAuth", "buildOAuthTokenKeyValuePairs finished", "", 2);
    return !pairs.empty();
}

bool oAuth::getStringFromOAuthKeyValuePairs(const OAuthKeyValuePairs& pairs, std::string& text,
                                            std::string_view separator) {
    text.clear();
    if (pairs.empty()) {
        return false;
    }
    const bool quoted = separator == ",";
    std::vector<std::string> items;
    items.reserve(pairs.size());
    for (const auto& [name, value] : pairs) {
        std::string item;
        item.reserve(name.size() + value.size() + 3);
        item.append(name).append("=");
        if (quoted) {
            item.append("\"").append(value).append("\"");
        } else {
            item.append(value);
        }
        items.push_back(std::move(item));
    }
    // Whole items are sorted, "=" included, so "a1=" sorts before "a=".
    std::sort(items.begin(), items.end());
    for (const std::string& item : items) {
        if (!text.empty()) {
            text.append(separator);
        }
        text.append(item);
    }
    return !text.empty();
}
