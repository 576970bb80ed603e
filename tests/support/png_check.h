#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

// Whether the bytes begin with the eight-byte PNG signature (and hold more than it).
inline bool isPng(std::string_view bytes) {
    constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    return bytes.size() > kSignature.size() && bytes.substr(0, kSignature.size()) == kSignature;
}

// Whether the file holds a PNG picture.
inline bool isPngFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return isPng(std::string(std::istreambuf_iterator<char>(file), {}));
}
