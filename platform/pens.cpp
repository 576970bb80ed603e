#include "platform/pens.h"

namespace platform {

namespace {

std::size_t g_pensInUse = 0;

}  // namespace

Pen obtainPen(tk::Rgb colour) {
    ++g_pensInUse;
    return Pen{colour, true};
}

void releasePen(Pen& pen) {
    if (pen.obtained) {
        pen.obtained = false;
        --g_pensInUse;
    }
}

std::size_t pensInUse() {
    return g_pensInUse;
}

}  // namespace platform
