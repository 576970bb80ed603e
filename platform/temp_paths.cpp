#include "platform/temp_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "diag/debug_log.h"

namespace platform {

namespace {

constexpr std::string_view kTemporaryPrefix = "t:";

bool hasTemporaryPrefix(std::string_view name) {
    return name.size() >= kTemporaryPrefix.size() && (name[0] == 't' || name[0] == 'T') &&
           name[1] == ':';
}

// Shared temporary directories are writable by everyone: the folder must be a real folder
// (no link), this user's, and closed to the others, or someone else could plant files.
bool ownedPrivateFolder(const std::string& folder) {
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0) {
        return false;
    }
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

}  // namespace

std::string temporaryFolder() {
    const char* tmpdir = std::getenv("TMPDIR");
    std::string base = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    const std::string folder = base + "/quillon-" + std::to_string(geteuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        debugLog("systemPath", "Cannot make the temporary folder", folder, 1);
        return "";
    }
    if (!ownedPrivateFolder(folder)) {
        debugLog("systemPath", "Temporary folder not private", folder, 1);
        return "";
    }
    return folder + "/";
}

std::string systemPath(std::string_view name) {
    if (!hasTemporaryPrefix(name)) {
        return std::string(name);
    }
    const std::string folder = temporaryFolder();
    if (folder.empty()) {
        return "";
    }
    return folder + std::string(name.substr(kTemporaryPrefix.size()));
}

}  // namespace platform
