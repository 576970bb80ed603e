#include "connection/tweet_identifier.h"

#include <algorithm>

std::string identifierBelow(const std::string& id) {
    const bool decimal = !id.empty() && std::all_of(id.begin(), id.end(),
                                                    [](char c) { return c >= '0' && c <= '9'; });
    if (!decimal || id.find_first_not_of('0') == std::string::npos) {
        return id;
    }
    std::string below = id;
    // Subtract one from the last digit, borrowing from the digits before it.
    std::size_t digit = below.size();
    while (below[--digit] == '0') {
        below[digit] = '9';
    }
    --below[digit];
    const std::size_t first = below.find_first_not_of('0');
    return first == std::string::npos ? "0" : below.substr(first);
}
