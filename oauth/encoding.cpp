#include "oauth/encoding.h"

#include <openssl/evp.h>

#include <algorithm>

namespace {

bool isUnreserved(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

// EVP_EncodeBlock takes an int length; whole groups of three bytes encode independently,
// so a long input is encoded piecewise with the same result.
constexpr std::size_t kBase64ChunkBytes = 3 * 16384;

}  // namespace

std::string urlencode(std::string_view text) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::size_t encodedLength = 0;
    for (char c : text) {
        encodedLength += isUnreserved(static_cast<unsigned char>(c)) ? 1 : 3;
    }
    std::string encoded;
    encoded.reserve(encodedLength);
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte)) {
            encoded.push_back(c);
        } else {
            encoded.push_back('%');
            encoded.push_back(kHexDigits[byte >> 4]);
            encoded.push_back(kHexDigits[byte & 0x0F]);
        }
    }
    return encoded;
}

std::string base64_encode(const unsigned char* bytes, std::size_t length) {
    if (bytes == nullptr || length == 0) {
        return {};
    }
    std::string encoded((length + 2) / 3 * 4, '\0');
    auto* out = reinterpret_cast<unsigned char*>(encoded.data());
    for (std::size_t done = 0; done < length;) {
        const std::size_t chunk = std::min(kBase64ChunkBytes, length - done);
        // Writes 4 * ceil(chunk / 3) characters and a terminating zero, which lands either on
        // the next chunk's first character or on the string's own terminator.
        out += EVP_EncodeBlock(out, bytes + done, static_cast<int>(chunk));
        done += chunk;
    }
    return encoded;
}
