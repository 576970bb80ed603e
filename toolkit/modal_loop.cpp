#include "toolkit/modal_loop.h"

#include "toolkit/input_loop.h"
#include "toolkit/window.h"

namespace tk {

void runModal(Window& window) {
    window.open();
    while (window.isOpen()) {
        detail::runInputPass();
        if (window.isOpen() && !detail::workPending()) {
            detail::waitForEvents();
        }
    }
}

}  // namespace tk
