#pragma once

#include <string>

namespace tk {

// A key press that no control took for itself, as a window's key hook sees it.
struct KeyPress {
    enum class Key {
        Character,  // a key that types `text`
        Escape,
        Return,
        Tab,
        Backtab,
        Up,
        Down,
        PageUp,
        PageDown,
        Home,
        End,
        Delete,
        Other
    };
    Key key = Key::Other;
    std::string text;  // what the key types (UTF-8), for Character
    bool shift = false;
    bool control = false;
    bool alt = false;
};

}  // namespace tk
