#include "api/request_path.h"

std::string requestPathOf(std::string_view url) {
    const std::size_t scheme = url.find("://");
    const std::size_t hostStart = scheme == std::string_view::npos ? 0 : scheme + 3;
    const std::size_t pathStart = url.find('/', hostStart);
    const std::size_t queryStart = url.find('?', hostStart);
    if (pathStart == std::string_view::npos || pathStart > queryStart) {
        return "/";
    }
    return std::string(url.substr(pathStart, queryStart - pathStart));
}
