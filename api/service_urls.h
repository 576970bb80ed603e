#pragma once

#include <string>
#include <string_view>

#include "api/deployment_settings.h"

// Addresses on the service: the REST API lives on the API host, the sign-in pages and
// token endpoints on the web host.
inline std::string apiUrl(std::string_view path) {
    return "https://" + deploymentSettings().apiHost + std::string(path);
}

inline std::string webUrl(std::string_view path) {
    return "https://" + deploymentSettings().webHost + std::string(path);
}
