#include "tests/toolkit/toolkit_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "toolkit/toolkit.h"

namespace toolkit_test {

namespace {

class OpenToolkit : public ::testing::Environment {
public:
    void SetUp() override {
        const char* argv[] = {"toolkit-test"};
        m_toolkit = tk::Toolkit::open(1, argv);
        if (m_toolkit == nullptr) {
            // A failed environment would make every test report "skipped", which ctest
            // counts as a pass: end the run loudly instead.
            std::fprintf(stderr, "The toolkit did not open: the offscreen platform is needed.\n");
            std::exit(EXIT_FAILURE);
        }
    }
    void TearDown() override { m_toolkit.reset(); }

private:
    std::unique_ptr<tk::Toolkit> m_toolkit;
};

}  // namespace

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

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : m_name(name) {
    if (const char* previous = std::getenv(name)) {
        m_wasSet = true;
        m_previous = previous;
    }
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

ScopedEnvironment::~ScopedEnvironment() {
    if (m_wasSet) {
        setenv(m_name.c_str(), m_previous.c_str(), 1);
    } else {
        unsetenv(m_name.c_str());
    }
}

bool isPngFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char signature[8] = {};
    file.read(signature, sizeof signature);
    return file.gcount() == 8 && std::string(signature, 8) == "\x89PNG\r\n\x1a\n";
}

}  // namespace toolkit_test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new toolkit_test::OpenToolkit);
    return RUN_ALL_TESTS();
}
