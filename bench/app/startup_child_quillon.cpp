// Quillon's own start-up for the start-up benchmark: the real program, whose first input,
// after the window is shown and the stored account connected, reports "shown" on standard
// output and quits.
#include <unistd.h>

#include "app/main_window.h"
#include "app/start_up.h"
#include "toolkit/application.h"
#include "toolkit/toolkit.h"
#include "ui/shell.h"

int main(int argc, char** argv) {
    // One pass to let the window system show and paint the window, then the report.
    tk::Toolkit::scheduleInput([] {});
    tk::Toolkit::scheduleInput([] {
        const ssize_t written = write(STDOUT_FILENO, "shown\n", 6);
        static_cast<void>(written);
        shell().application->pushReturnCode(return_code::kQuit);
    });
    return runQuillon(argc, argv);
}
