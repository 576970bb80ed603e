#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Small text helpers that every subsystem needs, written once (header only, no library).

// The text itself, or "" for an absent one (nullptr).
inline const char* textOrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

// The same as a string object: the user interface hands texts over as zero-terminated
// strings, and an absent one is empty.
inline std::string stringFrom(const char* text) {
    return textOrEmpty(text);
}

// ASCII letters compare without regard to case, every other byte as it is; no locale is
// consulted, so protocol words ("Set-Cookie:", "URL:") match the same everywhere.
inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

inline bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}
