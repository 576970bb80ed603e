#include "platform/program_files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "diag/debug_log.h"
#include "platform/program_icon.h"

// Set by the build: the installed data folder relative to the folder of the installed
// executable (share/quillon seen from bin).
#ifndef QUILLON_DATA_FROM_BINARY
#define QUILLON_DATA_FROM_BINARY "../share/quillon"
#endif

namespace platform {

namespace {

constexpr const char* kUserFolderName = "Quillon";
constexpr const char* kUserSettingsName = "quillon.conf";
constexpr const char* kSettingsSuffix = ".conf";
constexpr const char* kAccountFileName = "keys.dat";
constexpr const char* kImageFolderName = "icons";

bool isAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (isAbsolute(home)) {
        return home;
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && isAbsolute(found->pw_dir)) {
        return found->pw_dir;
    }
    return "";
}

// The base directory named by `variable`, or the home folder's `fallback`. A relative value
// is no base directory (the XDG rule) and is passed over.
std::string baseFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (isAbsolute(value)) {
        return value;
    }
    const std::string home = homeFolder();
    return home.empty() ? std::string() : home + "/" + fallback;
}

bool exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes every missing folder of `path` readable by its owner only, as the base directories
// ask for; folders that exist are left as they are.
bool makeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            return isFolder(path);
        }
    }
}

}  // namespace

std::string installedDataFolder() {
    const std::string folder = executableFolder();
    if (folder.empty()) {
        return "";
    }
    return (std::filesystem::path(folder) / QUILLON_DATA_FROM_BINARY).lexically_normal().string();
}

std::string userConfigFolder() {
    return baseFolder("XDG_CONFIG_HOME", ".config");
}

std::string userDataFolder() {
    return baseFolder("XDG_DATA_HOME", ".local/share");
}

std::vector<std::string> settingsFileCandidates(std::string_view programName) {
    std::vector<std::string> candidates;
    const std::string executable = executableFolder();
    if (!executable.empty() && !programName.empty()) {
        candidates.push_back(executable + "/" + std::string(programName) + kSettingsSuffix);
    }
    const std::string config = userConfigFolder();
    if (!config.empty()) {
        candidates.push_back(config + "/" + kUserFolderName + "/" + kUserSettingsName);
    }
    const std::string installed = installedDataFolder();
    if (!installed.empty()) {
        candidates.push_back(installed + "/" + kUserSettingsName);
    }
    return candidates;
}

std::string accountFile() {
    if (exists(kAccountFileName)) {
        return kAccountFileName;
    }
    const std::string data = userDataFolder();
    if (data.empty()) {
        return kAccountFileName;
    }
    const std::string folder = data + "/" + kUserFolderName;
    if (!makeFolders(folder)) {
        // The account file cannot be written there; reading and saving say so themselves.
        debugLog("accountFile", "Cannot make the folder", folder, 1);
    }
    return folder + "/" + kAccountFileName;
}

std::string imageFolder() {
    if (isFolder(kImageFolderName)) {
        return kImageFolderName;
    }
    const std::string installed = installedDataFolder();
    if (!installed.empty() && isFolder(installed + "/" + kImageFolderName)) {
        return installed + "/" + kImageFolderName;
    }
    return kImageFolderName;
}

}  // namespace platform
