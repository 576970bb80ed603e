#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/layout_kinds.h"
#include "toolkit/widget.h"

namespace tk {

// A group lays out its members one below the other (vertical), side by side (horizontal), or
// in a grid filled row by row. It owns its members: disposing of the group disposes of them.
class Group : public Widget {
public:
    explicit Group(Orientation orientation = Orientation::Vertical);
    // A grid of `columns` columns.
    static std::unique_ptr<Group> grid(int columns);
    ~Group();

    Orientation orientation() const;
    int columns() const;  // 0 for a vertical or horizontal group

    void setFrame(Frame frame);
    Frame frame() const;
    void setFrameTitle(std::string_view title);
    std::string frameTitle() const;

    // A picture file tiled behind the members; the empty name (or a file that cannot be
    // read) leaves the normal background.
    void setBackground(std::string_view pictureFile);
    std::string background() const;
    bool showsBackgroundPicture() const;

    // Marks drawn over the group in the highlight colour: a border around it (what the user
    // has selected) and a bar down its left edge (what the content is about).
    void setHighlighted(bool highlighted);
    bool highlighted() const;
    void setAccented(bool accented);
    bool accented() const;

    // Takes `child` over and places it after the members so far; returns it.
    template <class T>
    T& add(std::unique_ptr<T> child) {
        T& added = *child;
        adopt(child.release(), [](Widget* w) { delete static_cast<T*>(w); });
        return added;
    }
    template <class T, class... Args>
    T& addNew(Args&&... args) {
        return add(std::make_unique<T>(std::forward<Args>(args)...));
    }

    std::vector<Widget*> children() const;
    std::size_t childCount() const;

    // Removes `child` from the group and disposes of it (with its own members). A widget
    // that is not a member is left alone; returns whether it was one.
    bool dispose(Widget& child);
    void disposeAll();

    // Change mode: members added and removed meanwhile are laid out once, at endChange.
    // Calls nest; the outermost endChange lays out.
    void beginChange();
    void endChange();
    bool changing() const;

private:
    friend class Widget;
    struct Impl;
    using Destroy = void (*)(Widget*);

    Group(Orientation orientation, int columns);
    void adopt(Widget* child, Destroy destroy);
    void applyWeight(Widget& child);

    std::unique_ptr<Impl> m_impl;
};

}  // namespace tk
