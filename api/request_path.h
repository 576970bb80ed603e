#pragma once

#include <string>
#include <string_view>

// The path of a request's address without its query: "https://host/1.1/x.json?a=b" gives
// "/1.1/x.json"; an address without a path gives "/".
std::string requestPathOf(std::string_view url);
