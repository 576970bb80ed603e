#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "toolkit/widget.h"

namespace tk {

// A one-line text field.
class StringField : public Widget {
public:
    StringField();
    ~StringField();

    void setContents(std::string_view contents);
    std::string contents() const;

    // Without a frame the field looks like plain text.
    void setFramed(bool framed);
    bool framed() const;

    // Secret: typed characters are shown as placeholders.
    void setSecret(bool secret);
    bool secret() const;

    // Return moves the input focus on to the next control of the cycle chain.
    void setAdvanceOnReturn(bool advance);
    bool advanceOnReturn() const;

    // Runs each time Return is pressed in the field.
    void setOnReturn(std::function<void()> hook);

    // Driving the field as a user would; false when the field takes no input (hidden,
    // disabled, or in a sleeping window).
    bool type(std::string_view text);
    bool pressReturn();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace tk
