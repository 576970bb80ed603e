#pragma once

struct MainWindowParts;

// The program: start-up, the event loop and shutdown. Returns the exit code: 0 after Quit,
// the close gadget or a failed application object; -1 when the toolkit, the program's icon
// or the editor class is missing.
//
// Argument 1 "debug" switches the debug log on. The program's settings come from its icon
// beside the executable, named after argv[0]. With QUILLON_TOUR naming a folder, start-up
// runs the demo's tour as the user's input and writes a picture of the window after each
// step into that folder.
int runQuillon(int argc, const char* const* argv);

// Used by tests: the next start-up fails to create its application object, as a missing
// platform class makes it fail on the original system.
void failNextApplicationCreation();

// Used by tests: the parts of the main window while the program runs; all nullptr otherwise.
const MainWindowParts& runningMainWindow();
