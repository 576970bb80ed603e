#pragma once

#include <cstdint>
#include <ctime>
#include <string_view>

// One answer's "x-rate-limit-limit", "x-rate-limit-remaining" and "x-rate-limit-reset".
struct RateLimitHeaders {
    std::int64_t limit = -1;  // -1 where the answer did not say
    std::int64_t remaining = -1;
    std::time_t reset = 0;  // when the window ends, on the service's clock; 0: not said

    bool present() const { return limit >= 0 || remaining >= 0 || reset != 0; }
};

// Takes one header line (with or without its line end) into `headers` when it is one of the
// three, whatever the case of its name; false for any other line. A value that is no
// decimal number leaves its field unsaid.
bool takeRateLimitHeader(std::string_view line, RateLimitHeaders& headers);
