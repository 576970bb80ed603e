#include "oauth/signature_base_string.h"

#include "oauth/encoding.h"

namespace {

std::string_view methodPrefix(OAuthRequestType type) {
    switch (type) {
        case OAuthRequestType::Get:
            return "GET&";
        case OAuthRequestType::Post:
            return "POST&";
        case OAuthRequestType::Delete:
            return "DELETE&";
    }
    return {};
}

}  // namespace

bool signatureBaseString(OAuthRequestType type, std::string_view baseUrl,
                         std::string_view parameters, std::string& baseString) {
    baseString.clear();
    const std::string_view prefix = methodPrefix(type);
    if (prefix.empty()) {
        return false;
    }
    baseString.append(prefix).append(urlencode(baseUrl)).append("&").append(urlencode(parameters));
    return true;
}
