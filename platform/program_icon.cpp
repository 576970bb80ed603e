#include "platform/program_icon.h"

#include <filesystem>
#include <fstream>

#include "platform/program_files.h"
#include "text/text_util.h"

namespace platform {

namespace {

constexpr const char* kFallbackName = "Quillon";

}  // namespace

std::string programName(int argc, const char* const* argv) {
    std::string name;
    if (argc >= 1 && argv != nullptr && argv[0] != nullptr) {
        name = std::filesystem::path(argv[0]).filename().string();
    }
    if (name.empty() || name == "gdb") {
        return kFallbackName;
    }
    return name;
}

std::string executableFolder() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : executable.parent_path().string();
}

std::unique_ptr<ProgramIcon> ProgramIcon::load(std::string_view programName) {
    for (const std::string& path : settingsFileCandidates(programName)) {
        if (std::unique_ptr<ProgramIcon> icon = loadFile(path)) {
            return icon;
        }
    }
    return nullptr;
}

std::unique_ptr<ProgramIcon> ProgramIcon::loadFile(const std::string& path) {
    // A folder opens as an empty stream; it is no settings file.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return nullptr;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return nullptr;
    }
    std::unique_ptr<ProgramIcon> icon(new ProgramIcon);
    icon->m_path = path;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            icon->m_entries.push_back({line, ""});
        } else {
            icon->m_entries.push_back({line.substr(0, equals), line.substr(equals + 1)});
        }
    }
    return icon;
}

const char* ProgramIcon::toolType(std::string_view name) const {
    for (const Entry& entry : m_entries) {
        if (equalsIgnoringCase(entry.name, name)) {
            return entry.value.c_str();
        }
    }
    return nullptr;
}

}  // namespace platform
