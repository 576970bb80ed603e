#include "toolkit/window_place_slot.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tk::detail {

namespace {

// More copies than this share the last slot's place.
constexpr int kSlots = 8;

}  // namespace

WindowPlaceSlot::WindowPlaceSlot(const std::string& lockFilePrefix) {
    for (int slot = 0; slot < kSlots; ++slot) {
        const std::string name = lockFilePrefix + std::to_string(slot) + ".lock";
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            return;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_slot = slot;
            m_fd = fd;
            return;
        }
        ::close(fd);
    }
    m_slot = kSlots - 1;
}

WindowPlaceSlot::~WindowPlaceSlot() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

}  // namespace tk::detail
