#include <openssl/rand.h>

#include <array>
#include <ctime>
#include <random>

#include "diag/debug_log.h"
#include "oauth/oauth.h"

namespace {

// Random part of a nonce, in lower-case hexadecimal. Drawn from a cryptographic source so
// that requests signed within the same second still carry different nonces.
std::string randomHex() {
    std::array<unsigned char, 8> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        debugLog("oAuth", "Random source failed", "", 1);
        std::random_device device;
        for (unsigned char& byte : bytes) {
            byte = static_cast<unsigned char>(device());
        }
    }
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        hex.push_back(kHexDigits[byte >> 4]);
        hex.push_back(kHexDigits[byte & 0x0F]);
    }
    return hex;
}

}  // namespace

void oAuth::makeNonceAndTimestamp(std::int32_t timestampOffset) {
    debugLog("oAuth", "Timestamp offset", timestampOffset, 2);
    const std::string random = randomHex();
    const long long now = static_cast<long long>(std::time(nullptr)) + timestampOffset;
    m_oAuthTimestamp = std::to_string(now);
    debugLog("oAuth", "Timestamp retrieved", m_oAuthTimestamp, 2);
    m_oAuthNonce = m_oAuthTimestamp + random;
}
