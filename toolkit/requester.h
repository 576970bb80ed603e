#pragma once

#include <memory>
#include <string_view>

namespace tk {

class Button;
class Text;
class Window;

// A modal request: a title, a body shown as plain text, and one button. While it runs, the
// parent window (if any) sleeps; run returns when the user has pressed the button or closed
// the window.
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
