#include "files/image_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "diag/debug_log.h"

namespace {

bool writeAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

// Creates a fresh file beside the target; mode 0666 lets the umask decide, as for any
// other file the program writes. A leftover from an earlier run of the same process id
// is replaced.
int createPartFile(const std::string& partName) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::open(partName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
        ::unlink(partName.c_str());
    }
    return -1;
}

bool writeReplacing(const std::string& fileName, const void* data, std::size_t length) {
    const std::string partName = fileName + ".part" + std::to_string(::getpid());
    const int fd = createPartFile(partName);
    if (fd < 0) {
        return false;
    }
    const bool written = writeAll(fd, static_cast<const char*>(data), length);
    const bool closed = ::close(fd) == 0;
    if (written && closed && std::rename(partName.c_str(), fileName.c_str()) == 0) {
        return true;
    }
    ::unlink(partName.c_str());
    return false;
}

}  // namespace

bool imageIsCached(const ImageRecord& record) {
    return std::ifstream(imageFileName(record), std::ios::binary).is_open();
}

bool storeImage(const ImageRecord& record, const void* data, std::size_t length) {
    if (!writeReplacing(imageFileName(record), data, length)) {
        debugLog("User", "Could not open file to write image", "", 0);
        return false;
    }
    debugLog("User", "User image received", static_cast<std::int32_t>(length), 1);
    return true;
}
