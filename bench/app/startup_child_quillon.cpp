// Quillon's own start-up for the start-up benchmark: the real program, whose first input,
// after the window is shown and the stored account connected, reports "shown" on standard
// output and quits. With STARTUP_UNTIL_HOME set in its environment, the report waits, as a
// user would, until the start's Home page and its pictures are in place.
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "app/main_window.h"
#include "app/start_up.h"
#include "toolkit/application.h"
#include "toolkit/toolkit.h"
#include "ui/shell.h"

int main(int argc, char** argv) {
    const bool untilHome = std::getenv("STARTUP_UNTIL_HOME") != nullptr;
    unsetenv("STARTUP_UNTIL_HOME");
    const auto schedule =
        untilHome ? &tk::Toolkit::scheduleInput : &tk::Toolkit::scheduleImpatientInput;
    // One pass to let the window system show and paint the window, then the report.
    schedule([] {});
    schedule([] {
        const ssize_t written = write(STDOUT_FILENO, "shown\n", 6);
        static_cast<void>(written);
        shell().application->pushReturnCode(return_code::kQuit);
    });
    return runQuillon(argc, argv);
}
