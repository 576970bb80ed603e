#pragma once

#include <string>
#include <string_view>

// The desktop's programs that stand in for the system's own: the program that opens web
// links (the user sets it in the link-program window) and the default picture viewer. Both
// are remembered in the user's settings; "xdg-open" unless set. A program may carry its own
// arguments, separated by blanks.
namespace platform {

std::string linkProgram();
void setLinkProgram(std::string_view program);

std::string viewerProgram();
void setViewerProgram(std::string_view program);

// The window where the user sets the program for links; returns when it has been closed.
// Returns true when a new program was saved.
bool editLinkProgram();

}  // namespace platform
