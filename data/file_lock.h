#pragma once

#include <string>

// An advisory lock (flock) on a lock file, held from construction until destruction. Several
// copies of the program that change one file take the lock file beside it first, so that one
// of them at a time reads, merges and writes. The lock file itself stays: removing it would
// let two copies lock two different files of the same name.
class FileLock {
public:
    enum class Mode {
        Shared,     // readers, together; waits while one holds it exclusively
        Exclusive,  // one holder; waits while anyone holds it
    };

    // Waits until the lock on `lockFile` is held; creates the lock file when there is none,
    // readable and writable by its owner alone.
    FileLock(const std::string& lockFile, Mode mode);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // False when the lock file could not be opened or locked.
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
