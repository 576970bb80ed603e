#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

class Application;

// The application's settings window, where the user picks the style and the font of every
// window; Save applies and remembers them under the application's base name.
class SettingsWindow {
public:
    explicit SettingsWindow(Application& application);
    ~SettingsWindow();
    SettingsWindow(const SettingsWindow&) = delete;
    SettingsWindow& operator=(const SettingsWindow&) = delete;

    // Opens with the application's present choice shown.
    void open();
    bool isOpen() const;

    std::vector<std::string> styleNames() const;

    // Driving the window as a user would.
    void chooseStyle(std::string_view name);
    std::string chosenStyle() const;
    void chooseFont(std::string_view family, int pointSize);
    std::string chosenFont() const;  // family and size, as the font is remembered
    bool save();
    bool cancel();

    bool renderToPng(const std::string& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace tk
