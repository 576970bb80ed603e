#pragma once

#include <string>
#include <string_view>

#include "oauth/oauth_defaults.h"

// The text that an OAuth 1.0a signature covers: the method, "&", the encoded base URL, "&"
// and the encoded parameter string. False (and an empty text) for an invalid request type.
bool signatureBaseString(OAuthRequestType type, std::string_view baseUrl,
                         std::string_view parameters, std::string& baseString);
