#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "toolkit/widget.h"

namespace tk {

// A picture from a file; a file that is missing or cannot be read shows nothing.
class Picture : public Widget {
public:
    explicit Picture(std::string_view file = {});
    ~Picture();

    void setFile(std::string_view file);
    std::string file() const;
    bool showsImage() const;
    int imageWidth() const;  // 0 without an image
    int imageHeight() const;

    // A hook makes the picture clickable: it runs when the picture is released with the
    // pointer on it.
    void setOnRelease(std::function<void()> hook);

    // Driving the picture with the pointer; false when it takes no input or is not clickable.
    bool click();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace tk
