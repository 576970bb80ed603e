#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "toolkit/window.h"

namespace tk {
class ButtonBar;
class Widget;
}  // namespace tk

// Helpers shared by the tests that show windows: the toolkit's, the system services', the
// dialogs', the views' and the program's. The programs that link toolkit_test_support get a
// main that opens the toolkit once on the offscreen platform (toolkit_test_main.cpp); the
// program's tests, whose start-up opens it, link only these helpers (toolkit_test_helpers).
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

// What a screen reader is told of a control, read through Qt's accessibility interface, in
// UTF-8.
struct ReaderText {
    std::string name;
    std::string description;
    bool operator==(const ReaderText&) const = default;
};
void PrintTo(const ReaderText& text, std::ostream* out);

ReaderText readerTextOf(const tk::Widget& control);
// The bar's buttons as a screen reader finds them among its children, in display order,
// hidden ones included.
std::vector<ReaderText> readerTextsOfButtons(const tk::ButtonBar& bar);

}  // namespace toolkit_test
