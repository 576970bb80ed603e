#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "oauth/oauth.h"

// Reaches the signing steps of oAuth, and signs with a nonce and timestamp fixed by the test
// so that whole headers can be compared with published examples.
class OAuthTestPeer {
public:
    static void fixNonce(oAuth& auth, std::string nonce, std::string timestamp) {
        auth.m_oAuthNonce = std::move(nonce);
        auth.m_oAuthTimestamp = std::move(timestamp);
    }
    static bool headerWithFixedNonce(oAuth& auth, OAuthRequestType type, std::string_view rawUrl,
                                     std::string_view rawData, std::string& header,
                                     bool includePin) {
        return auth.composeHeader(type, rawUrl, rawData, header, 0, includePin, false);
    }
    static bool signature(const oAuth& auth, OAuthRequestType type, std::string_view url,
                          const OAuthKeyValuePairs& pairs, std::string& signature) {
        return auth.getSignature(type, url, pairs, signature);
    }
    static bool joinPairs(const OAuthKeyValuePairs& pairs, std::string& text,
                          std::string_view separator) {
        return oAuth::getStringFromOAuthKeyValuePairs(pairs, text, separator);
    }
    static void makeNonce(oAuth& auth, std::int32_t offset) { auth.makeNonceAndTimestamp(offset); }
    static const std::string& nonce(const oAuth& auth) { return auth.m_oAuthNonce; }
    static const std::string& timestamp(const oAuth& auth) { return auth.m_oAuthTimestamp; }
};

using HeaderItems = std::vector<std::pair<std::string, std::string>>;

// The name="value" items of a header line in their order; values must hold no double quote.
inline HeaderItems headerItems(std::string_view header) {
    HeaderItems items;
    header.remove_prefix(std::min(header.size(), oAuthDefaults::AUTHHEADER_PREFIX.size()));
    while (!header.empty()) {
        const std::size_t equals = header.find("=\"");
        const std::size_t close = header.find('"', equals + 2);
        if (equals == std::string_view::npos || close == std::string_view::npos) {
            break;
        }
        items.emplace_back(header.substr(0, equals), header.substr(equals + 2, close - equals - 2));
        header.remove_prefix(std::min(header.size(), close + 2));
    }
    return items;
}

inline std::string headerItem(std::string_view header, std::string_view name) {
    for (const auto& [itemName, value] : headerItems(header)) {
        if (itemName == name) {
            return value;
        }
    }
    return {};
}
