#include "toolkit/window_identifier.h"

namespace tk {

std::string identifierText(std::uint32_t identifier) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        text += static_cast<char>((identifier >> shift) & 0xFF);
    }
    return text;
}

}  // namespace tk
