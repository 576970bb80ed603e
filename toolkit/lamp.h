#pragma once

#include <string>

#include "toolkit/colour.h"
#include "toolkit/widget.h"

namespace tk {

// A status lamp. Each state has its own colour and its own sign inside the lamp, so that the
// four stay apart without colour too.
class Lamp : public Widget {
public:
    enum class State { Ok = 1, Error = 3, Sending = 8, Receiving = 9 };

    Lamp();
    ~Lamp();

    void setState(State state);
    State state() const;

    Rgb colour() const;
    std::string stateName() const;  // "ok", "error", "sending", "receiving"

private:
    State m_state = State::Ok;
};

}  // namespace tk
