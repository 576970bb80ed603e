#include "platform/time_zone.h"

#include <cstdlib>
#include <ctime>

namespace platform {

void useUtcForLocalTime() {
    setenv("TZ", "UTC", 1);
    tzset();
}

}  // namespace platform
