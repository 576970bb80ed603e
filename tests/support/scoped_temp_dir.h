#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>

// A fresh folder under the system's temporary folder for the life of the object, removed
// with everything in it at the end, also when an assertion failed on the way.
class ScopedTempDir {
public:
    explicit ScopedTempDir(std::string_view prefix = "quillon") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
        } else {
            ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
        }
    }
    ~ScopedTempDir() {
        if (!m_path.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

    // Empty when the folder could not be made.
    const std::string& path() const { return m_path; }
    // A name inside the folder.
    std::string file(std::string_view name) const { return m_path + "/" + std::string(name); }

private:
    std::string m_path;
};
