#include "oauth/hmac_sha1.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include "diag/debug_log.h"

namespace {

constexpr std::size_t kSha1BlockSize = 64;

const unsigned char* bytesOf(std::string_view text) {
    // An empty view may carry no pointer; OpenSSL wants one even for zero bytes.
    static const unsigned char kNothing = 0;
    return text.data() != nullptr ? reinterpret_cast<const unsigned char*>(text.data()) : &kNothing;
}

}  // namespace

Sha1Digest HMAC_SHA1(std::string_view message, std::string_view key) {
    Sha1Digest digest{};
    Sha1Digest hashedKey{};
    const unsigned char* keyBytes = bytesOf(key);
    std::size_t keyLength = key.size();
    if (keyLength > kSha1BlockSize) {
        // RFC 2104 replaces a long key by its digest; doing it here also keeps the length
        // within the int that HMAC() takes.
        SHA1(keyBytes, keyLength, hashedKey.data());
        keyBytes = hashedKey.data();
        keyLength = hashedKey.size();
    }
    unsigned int digestLength = 0;
    if (HMAC(EVP_sha1(), keyBytes, static_cast<int>(keyLength), bytesOf(message), message.size(),
             digest.data(), &digestLength) == nullptr) {
        debugLog("HMAC_SHA1", "Digest failed", "", 1);
        digest.fill(0);
    }
    return digest;
}
