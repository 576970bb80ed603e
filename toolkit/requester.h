#pragma once

#include <memory>
#include <string_view>

namespace tk {

class Button;
class Text;
class Window;

// A modal request: a title, a body shown as plain text wrapped between words, and one button,
// which Return presses too. It is a dialog of the parent window (if any): centred over it, and
// the parent sleeps while it runs. run returns when the user has pressed the button or closed
// the window. The parent must outlive the requester.
class Requester {
public:
    Requester(Window* parent, std::string_view title, std::string_view body,
              std::string_view buttonLabel);
    ~Requester();
    Requester(const Requester&) = delete;
    Requester& operator=(const Requester&) = delete;

    void run();

    Window& window();
    Text& body();
    Button& button();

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

}  // namespace tk
