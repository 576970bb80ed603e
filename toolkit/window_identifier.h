#pragma once

#include <cstdint>
#include <string>

namespace tk {

// The four characters of a window or list identifier: 0x534C4447 gives "SLDG".
std::string identifierText(std::uint32_t identifier);

}  // namespace tk
