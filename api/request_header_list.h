#pragma once

#include <curl/curl.h>

#include <string>

// The header list of one request, attached to the handle while the transfer runs.
// Releasing it (explicitly or at the end of the scope) first detaches it from the
// handle, so that no later request refers to a freed list. The list keeps the handle it
// was given: the handle must outlive it.
class RequestHeaderList {
public:
    // Attaches a one-line list when the line is not empty and the list could be built.
    RequestHeaderList(CURL* handle, const std::string& line);
    ~RequestHeaderList() { release(); }

    RequestHeaderList(const RequestHeaderList&) = delete;
    RequestHeaderList& operator=(const RequestHeaderList&) = delete;

    void release();

private:
    CURL* m_handle;
    curl_slist* m_list = nullptr;
};
