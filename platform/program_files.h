#pragma once

#include <string>
#include <string_view>
#include <vector>

// Where the program finds its files. The program's own folder and the working directory come
// first, as they always have; after them come the places a desktop program installed on Linux
// keeps its files: the user's folders of the XDG base directories, and the installed data
// beside the executable's folder (share/quillon next to bin). Each call looks afresh.
namespace platform {

// The folder of the installed program's data (images and default settings), found relative
// to the running executable; "" when the executable cannot be found.
std::string installedDataFolder();

// The user's folders for settings and for data: $XDG_CONFIG_HOME and $XDG_DATA_HOME when set to
// an absolute path, else ~/.config and ~/.local/share; "" when there is no home folder.
std::string userConfigFolder();
std::string userDataFolder();

// The settings files for `programName`, in the order they are tried: the file beside the
// executable named after the program, the user's Quillon/quillon.conf, the installed
// defaults. Places that cannot be known (no home folder) are left out.
std::vector<std::string> settingsFileCandidates(std::string_view programName);

// The account file: "keys.dat" in the working directory when there is one there (accounts
// stored before are kept where they are), else keys.dat in the user's Quillon data folder,
// which is made, readable by its owner only, when missing.
std::string accountFile();

// The folder of the toolbar's and the tweet views' images: "icons" in the working directory
// when there is such a folder, else the installed images when they are there, else "icons".
std::string imageFolder();

}  // namespace platform
