#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The name the program goes by: the last part of the first argument ("Quillon" when there is
// none). A program run as "gdb" is the debugger's child and goes by "Quillon" instead.
std::string programName(int argc, const char* const* argv);

// The program's icon: a text file of NAME=value lines (its tool types), the settings file.
// Blank lines and lines starting with "#" are left out; a line without "=" is a name with the
// empty value.
class ProgramIcon {
public:
    // The icon of `programName`: the first that can be read of the file beside the running
    // executable, named after the program with ".conf" appended, the user's settings file and
    // the installed defaults (see platform/program_files.h); nothing when none can be read.
    static std::unique_ptr<ProgramIcon> load(std::string_view programName);
    // The icon in the file `path`, or nothing when it cannot be read.
    static std::unique_ptr<ProgramIcon> loadFile(const std::string& path);

    // The value of the first tool type called `name` (letter case does not matter), or
    // nullptr. The text stays valid while the icon is loaded.
    const char* toolType(std::string_view name) const;

    const std::string& path() const { return m_path; }

private:
    struct Entry {
        std::string name;
        std::string value;
    };

    std::string m_path;
    std::vector<Entry> m_entries;
};

// The folder that holds the running executable, or "" when it cannot be found.
std::string executableFolder();

}  // namespace platform
