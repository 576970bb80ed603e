#pragma once

#include <map>
#include <string>
#include <string_view>

// Request parameters of a signature, one value per name; a later insertion under the same
// name replaces the value. std::string compares its bytes as unsigned char, so iteration runs
// in byte-wise ascending order of the names.
using OAuthKeyValuePairs = std::map<std::string, std::string>;

// The HTTP method of a signed request. Values other than these three are invalid and yield
// no signature.
enum class OAuthRequestType : int { Get = 1, Post = 2, Delete = 3 };

// Parameter names, fixed values and the header prefix of an OAuth 1.0a request.
namespace oAuthDefaults {
inline constexpr std::string_view CONSUMERKEY_KEY = "oauth_consumer_key";
inline constexpr std::string_view NONCE_KEY = "oauth_nonce";
inline constexpr std::string_view SIGNATURE_KEY = "oauth_signature";
inline constexpr std::string_view SIGNATUREMETHOD_KEY = "oauth_signature_method";
inline constexpr std::string_view TIMESTAMP_KEY = "oauth_timestamp";
inline constexpr std::string_view TOKEN_KEY = "oauth_token";
inline constexpr std::string_view TOKENSECRET_KEY = "oauth_token_secret";
inline constexpr std::string_view VERIFIER_KEY = "oauth_verifier";
inline constexpr std::string_view VERSION_KEY = "oauth_version";
inline constexpr std::string_view SCREENNAME_KEY = "screen_name";
inline constexpr std::string_view USERID_KEY = "user_id";
inline constexpr std::string_view SIGNATUREMETHOD_VALUE = "HMAC-SHA1";
inline constexpr std::string_view VERSION_VALUE = "1.0";
inline constexpr std::string_view AUTHHEADER_PREFIX = "Authorization: OAuth ";
}  // namespace oAuthDefaults
