#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <string_view>

#include "tests/support/scoped_temp_dir.h"

// A fresh temporary folder that is the current directory for the life of the object. At the
// end the previous directory comes back and the folder is removed, also when an assertion
// failed on the way.
class ScopedWorkingDir {
public:
    explicit ScopedWorkingDir(std::string_view prefix = "quillon") : m_folder(prefix) {
        char previous[PATH_MAX];
        if (getcwd(previous, sizeof previous) == nullptr) {
            ADD_FAILURE() << "cannot read the current directory";
            return;
        }
        if (m_folder.path().empty()) {
            return;
        }
        if (chdir(m_folder.path().c_str()) != 0) {
            ADD_FAILURE() << "cannot enter " << m_folder.path();
            return;
        }
        m_previous = previous;
    }
    ~ScopedWorkingDir() {
        if (!m_previous.empty()) {
            EXPECT_EQ(chdir(m_previous.c_str()), 0) << m_previous;
        }
    }
    ScopedWorkingDir(const ScopedWorkingDir&) = delete;
    ScopedWorkingDir& operator=(const ScopedWorkingDir&) = delete;

    // Whether the folder was made and is the current directory.
    bool entered() const { return !m_previous.empty(); }
    // Empty when the folder could not be made.
    const std::string& path() const { return m_folder.path(); }

private:
    ScopedTempDir m_folder;
    std::string m_previous;
};
