#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

class Button;
class Text;
class Window;

// A modal request: a title, a body shown as plain text wrapped between words, and a row of
// buttons, of which Return presses the first. It is a dialog of the parent window (if any):
// centred over it, and the parent sleeps while it runs. run returns when the user has pressed
// a button or closed the window. The parent must outlive the requester.
class Requester {
public:
    Requester(Window* parent, std::string_view title, std::string_view body,
              std::string_view buttonLabel);
    // With several buttons, left to right (at least one: an empty list gives "OK").
    Requester(Window* parent, std::string_view title, std::string_view body,
              const std::vector<std::string>& buttonLabels);
    ~Requester();
    Requester(const Requester&) = delete;
    Requester& operator=(const Requester&) = delete;

    // Returns the number (from 0) of the button pressed; -1 when the window was closed
    // otherwise.
    int run();

    Window& window();
    Text& body();
    // The first button, and the button with a number.
    Button& button();
    Button& button(std::size_t number);
    std::size_t buttonCount() const;

    // The innermost requester that is running, or nothing; for scripted input.
    static Requester* current();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Builds a requester, runs it and returns when it has been closed. An empty title stands for
// the application's title.
void showRequester(Window* parent, std::string_view title, std::string_view body,
                   std::string_view buttonLabel);
// The same with several buttons; returns the number of the one pressed, -1 for none.
int askRequester(Window* parent, std::string_view title, std::string_view body,
                 const std::vector<std::string>& buttonLabels);

}  // namespace tk
