#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "api/api_client.h"

// What the tests reach inside an ApiClient: its libcurl handle, the password and picture
// bytes it keeps, its URL helpers, and its header function.
class ApiClientTestPeer {
public:
    static CURL* curlHandle(const ApiClient& client) { return client.m_curl.get(); }
    static const std::string& accountPassword(const ApiClient& client) {
        return client.m_accountPassword;
    }
    static const std::vector<unsigned char>& responseBytes(const ApiClient& client) {
        return client.m_responseBytes;
    }

    static void makeUserUrl(std::string& out, const std::string& base, const std::string& userInfo,
                            bool isUserId) {
        ApiClient::makeUserUrl(out, base, userInfo, isUserId);
    }
    static void appendPagingParams(std::string& url, const std::string& maxId,
                                   std::uint32_t count) {
        ApiClient::appendPagingParams(url, maxId, count);
    }

    // Hands one raw header line to the header function as libcurl would.
    static void header(ApiClient& client, std::string line) {
        ApiClient::receiveHeader(line.data(), 1, line.size(), &client);
    }
};
