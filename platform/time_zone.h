#pragma once

namespace platform {

// Sets the variable "TZ" to "UTC" for this process only (nothing is saved), so that the C
// library's local-time conversions work in UTC from here on.
void useUtcForLocalTime();

}  // namespace platform
