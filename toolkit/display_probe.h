#pragma once

#include <string>
#include <vector>

// Qt ends the process when none of the platforms it tries can start; these find out before
// Qt is asked which of them can show windows here.
namespace tk::detail {

// The platforms Qt would try, in order, each as "name" or "name:options": the last
// "-platform" of the arguments, else QT_QPA_PLATFORM, else Qt's default for the session
// (Wayland when the session is one, then X11). Lists are separated by ";".
std::vector<std::string> requestedPlatforms(int argc, const char* const* argv);

// "-platform" (or "--platform"), the argument that names the platforms.
bool isPlatformOption(const std::string& argument);

// Whether `platform` can show windows: its plugin is installed and, for X11 and Wayland, a
// display server accepts a connection. Otherwise `why` says what is missing.
bool platformUsable(const std::string& platform, std::string& why);

}  // namespace tk::detail
