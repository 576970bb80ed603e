#pragma once

#include <functional>
#include <memory>
#include <string>

#include "toolkit/window.h"

// Shared by the tests of the toolkit, the system services and the dialogs: the toolkit is
// opened once per test program on the offscreen platform.
namespace toolkit_test {

// Where a test writes pictures and other files it leaves for a person to look at.
std::string outputPath(const std::string& name);

// Scripted input that closes `window` if it is still open when the script has run out, so
// that a modal loop under test cannot hang; records a test failure when it had to. The guard
// expires with this object: left over after the loop it does nothing.
class CloseGuard {
public:
    explicit CloseGuard(tk::Window& window);
    ~CloseGuard();
    CloseGuard(const CloseGuard&) = delete;
    CloseGuard& operator=(const CloseGuard&) = delete;

private:
    std::shared_ptr<tk::Window*> m_window;
};

// Sets an environment variable (or unsets it, for nullptr) and puts back what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    bool m_wasSet = false;
    std::string m_previous;
};

// Whether `path` holds a PNG picture.
bool isPngFile(const std::string& path);

}  // namespace toolkit_test
