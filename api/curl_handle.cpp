#include "api/curl_handle.h"

#include <curl/curl.h>

#include <type_traits>

static_assert(std::is_same_v<CURL, void>, "CurlEasyHandle holds libcurl's handle as void");

void CurlEasyCleanup::operator()(void* handle) const {
    curl_easy_cleanup(handle);
}
