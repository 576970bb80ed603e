#pragma once

#include <cstdint>
#include <string>

// The service explains a refusal in a JSON body {"errors":[{"code":…,"message":…}]}.

// The first error's message, or an empty text when the body carries none.
std::string serviceErrorText(const std::string& body);
// The first error's code (the service's own number, as 139 "already favorited"), or 0 when
// the body carries none.
std::int32_t serviceErrorCode(const std::string& body);
