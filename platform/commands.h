#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Runs `command` and waits until it has ended; the user interface does not react meanwhile.
// The command is a program followed by its own arguments, separated by blanks, and run
// without a shell; `argument`, when given, is added as one more argument exactly as it is.
// The system's own programs stand for the desktop's: "Multiview" for the picture viewer,
// "sys:prefs/openurl" for the window where the user sets the program for links.
// Returns the program's exit status, or -1 when it could not be started.
int runCommand(std::string_view command, const char* argument = nullptr);

// Starts `command` as runCommand would, but alongside: returns at once, without waiting for
// the program to end. False when it could not be started.
bool startCommand(std::string_view command, const char* argument = nullptr);

// Opens `name` as the system would for reading. "URL:" followed by an address hands a web
// address (http or https) to the program for links, without waiting for it; any other
// address is refused with a status message, so that a text from outside cannot start local
// handlers. Returns whether the address was handed on.
bool openName(std::string_view name);

// The words of `command`, split at blanks and tabs.
std::vector<std::string> splitCommand(std::string_view command);

}  // namespace platform
