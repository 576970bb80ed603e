#pragma once

#include <string>

// The user interface hands texts over as zero-terminated strings; an absent one is empty.
inline std::string stringFrom(const char* text) {
    return text != nullptr ? text : "";
}
