#pragma once

#include "api/api_client.h"

// Opens the internals that the connection class reaches as a derived class.
class ExposedApiClient : public ApiClient {
public:
    using ApiClient::appendPagingParams;
    using ApiClient::m_accountPassword;
    using ApiClient::m_curl;
    using ApiClient::m_responseBytes;
    using ApiClient::makeUserUrl;
    using ApiClient::receiveHeader;

    // Hands one raw header line to the header function as libcurl would.
    void header(std::string line) { receiveHeader(line.data(), 1, line.size(), this); }
};
