#pragma once

namespace tk {

class Window;

// Opens `window` and processes input until it has been closed: a modal loop for a window
// without an application (an application's dialogs run their own loops).
void runModal(Window& window);

}  // namespace tk
