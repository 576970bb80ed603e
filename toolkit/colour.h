#pragma once

#include <cstdint>

namespace tk {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const Rgb&) const = default;
};

// The colour of errors: the lamp's error state, a count over its limit.
inline constexpr Rgb kErrorColour{220, 30, 30};

}  // namespace tk
