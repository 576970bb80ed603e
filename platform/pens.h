#pragma once

#include <cstddef>

#include "toolkit/colour.h"

namespace platform {

// A pen: a colour obtained for drawing. On this platform any colour can be drawn exactly, so
// a pen is its colour; obtaining and releasing are counted, so that every pen obtained is
// seen to be released once.
struct Pen {
    tk::Rgb colour;
    bool obtained = false;
};

Pen obtainPen(tk::Rgb colour);
// Releases `pen` once; releasing it again does nothing.
void releasePen(Pen& pen);
// Pens obtained and not yet released.
std::size_t pensInUse();

}  // namespace platform
