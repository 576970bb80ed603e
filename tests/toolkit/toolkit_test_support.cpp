#include "tests/toolkit/toolkit_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "toolkit/toolkit.h"

namespace toolkit_test {

std::string outputPath(const std::string& name) {
    const std::filesystem::path folder = TEST_OUTPUT_DIR;
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

CloseGuard::CloseGuard(tk::Window& window) : m_window(std::make_shared<tk::Window*>(&window)) {
    tk::Toolkit::scheduleInput([guarded = m_window] {
        tk::Window* window = *guarded;
        if (window != nullptr && window->isOpen()) {
            ADD_FAILURE() << "the script ended with \"" << window->title() << "\" still open";
            window->close();
        }
    });
}

CloseGuard::~CloseGuard() {
    *m_window = nullptr;
}

}  // namespace toolkit_test
