#pragma once

#include <memory>
#include <string>
#include <string_view>

class QWidget;

namespace tk {

namespace detail {
struct WidgetCore;
}

class Group;

// What every control has: visibility, disabled state, help bubble, place in the keyboard
// cycle chain, layout weight, and rendering to a picture file. A control added to a group
// belongs to that group and is disposed of with it; until then it belongs to its creator.
//
// Texts are in the system character set.
class Widget {
public:
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    void setHidden(bool hidden);
    bool hidden() const;

    // A disabled control is greyed and takes no input.
    void setDisabled(bool disabled);
    bool disabled() const;

    // The help bubble shown when the pointer rests on the control.
    void setHelp(std::string_view text);
    std::string help() const;

    // Whether the control takes the input focus with the tab key.
    void setCycleChain(bool inChain);
    bool inCycleChain() const;

    // Share of the free space in the enclosing group (0: only what the control needs).
    void setWeight(int weight);
    int weight() const;

    // The group this control was added to, or nothing.
    Group* parentGroup() const;

    // Writes what the control shows now to a PNG file; false when it cannot be written.
    bool renderToPng(const std::string& path) const;

    // The Qt widget behind the control, for the toolkit's own classes.
    QWidget* qwidget() const;

    // The control whose Qt widget is `widget` or holds it; nothing when there is none.
    static Widget* owning(const QWidget* widget);

protected:
    explicit Widget(QWidget* widget);
    // Not virtual: a control is disposed of through its own type, never through Widget.
    ~Widget();

private:
    friend class Group;
    std::unique_ptr<detail::WidgetCore> m_core;
};

}  // namespace tk
