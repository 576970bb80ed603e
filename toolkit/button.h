#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "toolkit/widget.h"

namespace tk {

// A text button. An underscore in the label marks the letter of its keyboard shortcut and is
// not shown; two underscores show one.
class Button : public Widget {
public:
    explicit Button(std::string_view label);
    ~Button();

    void setLabel(std::string_view label);
    std::string label() const;  // as given, underscore included
    // The label as the button shows it.
    std::string shownLabel() const;

    // A flat button looks like a link in a text: no frame, the label underlined in the link
    // colour.
    void setFlat(bool flat);
    bool flat() const;

    // Runs each time the button is released with the pointer still on it.
    void setOnRelease(std::function<void()> hook);

    // Driving the button with the pointer; false when it takes no input.
    bool press();
    bool release();
    bool click();
    bool pressed() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace tk
