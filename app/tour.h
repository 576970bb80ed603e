#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/main_window.h"

namespace tk {
class Application;
}

// The demo's tour, scheduled as the user's next input: Home, Next, a user's timeline,
// Mentions, a tweet search, a sent tweet, then that tweet liked and answered and the
// conversation of the answer, each through the same control, hook or key action a user
// reaches, with a picture of the main window after each step written into a folder. Quits at
// the end. The tour must live until its input has run (start-up keeps it until shutdown).
class Tour {
public:
    // Schedules the whole tour; the folder is made when missing.
    static std::unique_ptr<Tour> schedule(std::string folder, tk::Application& application,
                                          const MainWindowParts& parts);

private:
    Tour(std::string folder, tk::Application& application, const MainWindowParts& parts);

    void step(const char* picture, std::function<void()> action);
    void press(int button);
    void typeInComposer(const char* text);
    void showFirstAuthor();
    void quit();
    void takePicture(const std::string& name);

    std::string m_folder;
    tk::Application& m_application;
    MainWindowParts m_parts;
    std::string m_author;  // the argument of the user button's hook, as a view would hold it
};
