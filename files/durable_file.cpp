#include "files/durable_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string_view>

#include "diag/debug_log.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

constexpr std::string_view kTemporaryInfix = ".part-";
constexpr std::size_t kTemporaryRandomLength = 6;

std::string directoryOf(const std::string& fileName) {
    const std::size_t slash = fileName.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : fileName.substr(0, slash);
}

std::string baseNameOf(const std::string& fileName) {
    const std::size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

// Makes a completed rename survive a crash; the data itself was synced already, so a
// failure here is not worth failing the replacement for.
void syncDirectory(const std::string& fileName) {
    const int fd = ::open(directoryOf(fileName).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

bool readWholeFile(const std::string& fileName, std::string& contents) {
    const FilePtr file(std::fopen(fileName.c_str(), "rb"));
    if (!file) {
        return false;
    }
    char buffer[64 * 1024];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        contents.append(buffer, got);
    }
    return std::ferror(file.get()) == 0;
}

void removeStaleTemporaries(const std::string& fileName, const char* logName) {
    const std::unique_ptr<DIR, DirectoryCloser> directory(::opendir(directoryOf(fileName).c_str()));
    if (!directory) {
        return;
    }
    const std::string prefix = baseNameOf(fileName) + std::string(kTemporaryInfix);
    const int directoryFd = ::dirfd(directory.get());
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + kTemporaryRandomLength ||
            name.substr(0, prefix.size()) != prefix) {
            continue;
        }
        struct stat status {};
        if (::fstatat(directoryFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == ::getuid() &&
            ::unlinkat(directoryFd, entry->d_name, 0) == 0) {
            debugLog(logName, "Removed unfinished save", name, 1);
        }
    }
}

bool replaceFileDurably(const std::string& fileName, const std::string& contents) {
    std::string tempName = fileName + std::string(kTemporaryInfix) + "XXXXXX";
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    FilePtr file(::fdopen(fd, "wb"));
    if (!file) {
        ::close(fd);
        ::unlink(tempName.c_str());
        return false;
    }
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 &&
              std::fwrite(contents.data(), 1, contents.size(), file.get()) == contents.size() &&
              std::fflush(file.get()) == 0 && ::fsync(fd) == 0;
    ok = std::fclose(file.release()) == 0 && ok;
    if (ok && std::rename(tempName.c_str(), fileName.c_str()) == 0) {
        syncDirectory(fileName);
        return true;
    }
    ::unlink(tempName.c_str());
    return false;
}
