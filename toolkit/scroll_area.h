#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "toolkit/widget.h"

namespace tk {

class Group;

// A scrolling area holding one vertical group; it scrolls when the group is taller. It takes
// no input focus itself: the window's keys scroll it (see scrollPages).
class ScrollArea : public Widget {
public:
    ScrollArea();
    ~ScrollArea();

    Group& content();

    // A picture file tiled behind the content; the empty name keeps the normal background.
    void setBackground(std::string_view pictureFile);
    std::string background() const;

    // Pixels scrolled down from the top.
    int scrollPosition() const;
    void scrollToTop();
    void scrollToEnd();
    // Scrolls by a number of pages (the height shown), down for positive numbers.
    void scrollPages(int pages);
    // Scrolls so that `member` (in the content, at any depth) can be seen.
    void scrollTo(const Widget& member);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace tk
