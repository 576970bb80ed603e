#include "api/rate_limit_headers.h"

#include <charconv>

#include "text/text_util.h"

namespace {

constexpr std::string_view kLimit = "x-rate-limit-limit:";
constexpr std::string_view kRemaining = "x-rate-limit-remaining:";
constexpr std::string_view kReset = "x-rate-limit-reset:";

// The decimal number after the name, blanks and line end around it; -1 when there is none.
std::int64_t numberAfter(std::string_view line, std::size_t nameLength) {
    std::string_view value = line.substr(nameLength);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
        value.remove_prefix(1);
    }
    while (!value.empty() &&
           (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) {
        value.remove_suffix(1);
    }
    std::int64_t number = -1;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size() || number < 0) {
        return -1;
    }
    return number;
}

}  // namespace

bool takeRateLimitHeader(std::string_view line, RateLimitHeaders& headers) {
    if (startsWithIgnoringCase(line, kLimit)) {
        headers.limit = numberAfter(line, kLimit.size());
    } else if (startsWithIgnoringCase(line, kRemaining)) {
        headers.remaining = numberAfter(line, kRemaining.size());
    } else if (startsWithIgnoringCase(line, kReset)) {
        const std::int64_t reset = numberAfter(line, kReset.size());
        headers.reset = reset > 0 ? static_cast<std::time_t>(reset) : 0;
    } else {
        return false;
    }
    return true;
}
