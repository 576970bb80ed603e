#include "data/user_container.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string_view>

#include "data/file_lock.h"
#include "diag/debug_log.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The whole file, however long its lines or words are.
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

bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Splits a text into words at any run of white space; line ends carry no meaning.
class WordReader {
public:
    explicit WordReader(std::string_view text) : m_rest(text) {}

    bool next(std::string_view& word) {
        std::size_t start = 0;
        while (start < m_rest.size() && isSeparator(m_rest[start])) {
            ++start;
        }
        std::size_t end = start;
        while (end < m_rest.size() && !isSeparator(m_rest[end])) {
            ++end;
        }
        word = m_rest.substr(start, end - start);
        m_rest.remove_prefix(end);
        return !word.empty();
    }

private:
    std::string_view m_rest;
};

std::string directoryOf(const std::string& fileName) {
    const std::size_t slash = fileName.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : fileName.substr(0, slash);
}

// Makes a completed rename survive a crash; the data itself was synced already, so a
// failure here is not worth failing the save for.
void syncDirectory(const std::string& fileName) {
    const int fd = ::open(directoryOf(fileName).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::string baseNameOf(const std::string& fileName) {
    const std::size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

// A save writes "<file>.part-" and six characters of mkostemp's choosing beside the file.
constexpr std::string_view kTemporaryInfix = ".part-";
constexpr std::size_t kTemporaryRandomLength = 6;

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

// Removes the temporary files that saves which never finished (a crash, a kill) left
// beside the file: each may hold every token secret. Only regular files of this user with
// exactly the temporary name are touched; links are not followed.
void removeStaleTemporaries(const std::string& fileName) {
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
            debugLog("UserContainer", "Removed unfinished save", name, 1);
        }
    }
}

// Writes the contents to a private temporary file beside the target, flushes it to the
// disk and renames it over the target, so the target is either the old or the new file.
// Token secrets live in this file: it is readable by its owner only, whatever the umask.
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

std::string lockFileOf(const std::string& fileName) {
    return fileName + ".lock";
}

// The accounts of a file's contents. Words are taken three at a time; a trailing group of
// one or two words is dropped.
UserContainer::Map accountsOf(std::string_view contents) {
    UserContainer::Map accounts;
    WordReader words(contents);
    std::string_view name, tokenKey, tokenSecret;
    while (words.next(name) && words.next(tokenKey) && words.next(tokenSecret)) {
        accounts.insert_or_assign(std::string(name),
                                  UserKeys{std::string(tokenKey), std::string(tokenSecret)});
    }
    return accounts;
}

}  // namespace

bool UserContainer::load(const std::string& fileName) {
    debugLog("UserContainer", "Loading user...", fileName, 0);
    // Under the lock no other copy is half-way through a save, whose temporary file would
    // look like a stale one. Without it (a folder this copy cannot write) nothing could be
    // removed anyway.
    const FileLock lock(lockFileOf(fileName), FileLock::Mode::Shared);
    removeStaleTemporaries(fileName);
    std::string contents;
    if (!readWholeFile(fileName, contents)) {
        debugLog("UserContainer", "Error loading users", "", 1);
        return false;
    }
    for (auto& [name, keys] : accountsOf(contents)) {
        debugLog("UserContainer", "Loaded", name, 2);
        m_users.insert_or_assign(name, std::move(keys));
    }
    debugLog("UserContainer", "Loading user done", "", 2);
    return true;
}

bool UserContainer::save(const std::string& fileName) {
    debugLog("UserContainer", "Saving user...", fileName, 0);
    // Another copy of the program reads, merges and writes the file only after this one.
    const FileLock lock(lockFileOf(fileName), FileLock::Mode::Exclusive);
    if (!lock.held()) {
        debugLog("UserContainer", "Error saving user", "", 0);
        return false;
    }
    // The file as it is now: accounts another copy added or signed in again since this one
    // read it are this one's too from now on, saved or not.
    std::string current;
    if (readWholeFile(fileName, current)) {
        for (auto& [name, keys] : accountsOf(current)) {
            if (m_stored.count(name) == 0) {
                m_users.insert_or_assign(name, std::move(keys));
            }
        }
    }
    std::string contents;
    for (const auto& [name, keys] : m_users) {
        if (name.empty() || keys.tokenKey.empty() || keys.tokenSecret.empty()) {
            debugLog("UserContainer::save", "Skipping", name, 2);
            continue;
        }
        contents.append(name).append(1, ' ').append(keys.tokenKey).append(1, ' ');
        contents.append(keys.tokenSecret).append(1, '\n');
    }
    removeStaleTemporaries(fileName);
    if (!replaceFileDurably(fileName, contents)) {
        debugLog("UserContainer", "Error saving user", "", 0);
        return false;
    }
    m_stored.clear();
    debugLog("UserContainer", "Saving user done", "", 2);
    return true;
}

void UserContainer::getUsers(std::vector<const char*>& names) const {
    names.clear();
    for (const auto& entry : m_users) {
        debugLog("UserContainer::getUsers", "loop", "", 2);
        names.push_back(entry.first.c_str());
    }
}

const UserKeys* UserContainer::findUser(std::string_view name) const {
    const auto found = m_users.find(name);
    return found == m_users.end() ? nullptr : &found->second;
}

void UserContainer::storeUser(const std::string& name, const std::string& tokenKey,
                              const std::string& tokenSecret) {
    m_users.insert_or_assign(name, UserKeys{tokenKey, tokenSecret});
    m_stored.insert(name);
}
