#pragma once

#include <functional>

namespace tk {
class Application;
}

// The main window while the sign-in runs on the connection's thread: it paints, the status
// line and the gauge follow the sign-in's steps, and the password dialog opens when a step
// asks for it. The toolbar and the timeline rest meanwhile (their actions need the connection
// the sign-in changes); Esc calls the sign-in off, and quitting calls it off and quits once
// it has ended.
void keepWindowGoingUntil(tk::Application& application, const std::function<bool()>& finished);
