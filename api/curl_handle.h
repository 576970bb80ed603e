#pragma once

#include <memory>

// Ownership of libcurl's easy handle. libcurl declares its handle type CURL as void, so
// that the holders of a handle need no libcurl header.
struct CurlEasyCleanup {
    void operator()(void* handle) const;
};
using CurlEasyHandle = std::unique_ptr<void, CurlEasyCleanup>;
