// The main of the test programs that show windows: the toolkit is opened once, on the
// offscreen platform, before any test runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "toolkit/toolkit.h"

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

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new OpenToolkit);
    return RUN_ALL_TESTS();
}
