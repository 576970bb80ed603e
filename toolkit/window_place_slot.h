#pragma once

#include <string>

namespace tk::detail {

// Which copy of a remembered window stands where: every running copy of the program that
// opens a window with one identifier takes the lowest free slot, held until the slot object
// goes. The copy in slot 0 opens the window at its remembered place; the copy in slot n
// opens it n steps further down and to the right, so that a second copy never covers the
// first exactly. Slots are lock files (flock) beside the settings file; a copy that ends,
// however it ends, frees its slot.
class WindowPlaceSlot {
public:
    // Takes the lowest free slot among the lock files that begin with `lockFilePrefix`;
    // slot 0 when the lock files cannot be made at all.
    explicit WindowPlaceSlot(const std::string& lockFilePrefix);
    ~WindowPlaceSlot();
    WindowPlaceSlot(const WindowPlaceSlot&) = delete;
    WindowPlaceSlot& operator=(const WindowPlaceSlot&) = delete;

    int slot() const { return m_slot; }

private:
    int m_slot = 0;
    int m_fd = -1;
};

}  // namespace tk::detail
