#pragma once

#include <memory>
#include <string>
#include <string_view>

class QWidget;

namespace tk {

namespace detail {
struct WidgetCore;
struct WidgetCoreAccess;
}  // namespace detail

class Group;

// What every control has: visibility, disabled state, help bubble, the names a screen reader
// says, place in the keyboard cycle chain, layout weight, and rendering to a picture file. A
// control added to a group belongs to that group and is disposed of with it; until then it belongs
// to its creator.
//
// Texts are in the system character set.
//
// Hooks (the callbacks a control runs for the user: release, double-click, choose, return,
// change, and the editor class's set-up and clean-up) run on the program's one thread, while
// Qt is delivering the event that fired them. A hook may read and change the state of its own
// control and of every other control, and it may dispose of its own control, of the group
// holding it, or replace its own hook: the hook that runs is a copy, and the Qt side of a
// control disposed of during a hook is only hidden then and goes once Qt's delivery has
// returned to the input loop. Once a hook has disposed of a control, that control and every
// reference into it are gone at once: the hook must not touch them any more. Calls posted with
// Application::post run at the input loop too, never inside a hook or a Qt handler.
//
// The driving functions of the controls (click, press, release, doubleClick, type,
// pressReturn and the like) act as the user would: they deliver mouse and key events through
// the control's window, as the window system does. They need the window open, scroll a
// control in a scroll area into view first, and return false, sending nothing, when the
// control takes no input (hidden, disabled, a sleeping window, a window blocked by a modal
// one) or is covered at the point they would press.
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

    // What a screen reader says of the control: its name ("Retweet", "Follow @bob") and what it
    // does or shows. Without a description of its own the help bubble stands for it.
    void setAccessibleName(std::string_view name);
    void setAccessibleDescription(std::string_view description);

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
    friend struct detail::WidgetCoreAccess;
    std::unique_ptr<detail::WidgetCore> m_core;
};

}  // namespace tk
