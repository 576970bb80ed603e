#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "toolkit/widget.h"

namespace tk {

// A single-column list of texts. The list refers to the texts it is given; it does not copy
// them, so they must stay valid while the list shows them.
class List : public Widget {
public:
    List();
    ~List();

    // Replaces the entries by `count` texts, shown in the order given; no entry is active.
    void setEntries(const char* const* texts, std::size_t count);
    void clear();
    std::size_t entryCount() const;
    // The text given for entry `index`, or nullptr when there is no such entry.
    const char* entry(std::size_t index) const;

    // The active (selected) entry, or -1 when none is.
    int active() const;
    void setActive(int index);

    // Runs when the user chooses an entry: a double-click on it, or Return while it is active.
    void setOnChoose(std::function<void(int index)> hook);
    // Runs when the active entry changes.
    void setOnActiveChange(std::function<void(int index)> hook);

    // Driving the list as a user would; false when it takes no input.
    bool click(std::size_t index);
    bool doubleClick(std::size_t index);
    bool pressReturn();
    bool pressCursorDown();
    bool pressCursorUp();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace tk
