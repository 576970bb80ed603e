#include "toolkit/toolkit.h"

#include <QApplication>
#include <QLibraryInfo>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "toolkit/input_loop.h"

namespace tk {

namespace {

Toolkit* g_openToolkit = nullptr;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The platform Qt would pick: "-platform" on the command line, else QT_QPA_PLATFORM, else the
// build's default; options after ":" do not matter here.
std::string platformName(int argc, const char* const* argv) {
    std::string name = environment("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string_view(argv[i]) == "-platform") {
            name = argv[i + 1];
        }
    }
    if (name.empty()) {
        name = "xcb";
    }
    return name.substr(0, name.find(':'));
}

bool platformPluginExists(const std::string& name) {
    std::vector<std::string> folders;
    const std::string extra = environment("QT_PLUGIN_PATH");
    std::size_t start = 0;
    while (start <= extra.size()) {
        const std::size_t end = std::min(extra.find(':', start), extra.size());
        if (end > start) {
            folders.push_back(extra.substr(start, end - start));
        }
        start = end + 1;
    }
    folders.push_back(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString());
    std::error_code error;
    for (const std::string& folder : folders) {
        if (std::filesystem::exists(folder + "/platforms/libq" + name + ".so", error)) {
            return true;
        }
    }
    return false;
}

// Qt ends the process when its platform cannot start; this catches the usual causes first.
bool displayAvailable(int argc, const char* const* argv) {
    const std::string name = platformName(argc, argv);
    if (name == "xcb" && environment("DISPLAY").empty()) {
        return false;
    }
    if (name.starts_with("wayland") && environment("WAYLAND_DISPLAY").empty()) {
        return false;
    }
    return platformPluginExists(name);
}

}  // namespace

Toolkit::Toolkit() = default;

std::unique_ptr<Toolkit> Toolkit::open(int argc, const char* const* argv) {
    if (g_openToolkit != nullptr || QCoreApplication::instance() != nullptr) {
        return nullptr;
    }
    if (!displayAvailable(argc, argv)) {
        return nullptr;
    }
    std::unique_ptr<Toolkit> toolkit(new Toolkit);
    for (int i = 0; i < argc; ++i) {
        toolkit->m_arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
    }
    if (toolkit->m_arguments.empty()) {
        toolkit->m_arguments.emplace_back("quillon");
    }
    for (std::string& argument : toolkit->m_arguments) {
        toolkit->m_argv.push_back(argument.data());
    }
    toolkit->m_argv.push_back(nullptr);
    toolkit->m_argc = static_cast<int>(toolkit->m_arguments.size());
    toolkit->m_application =
        std::make_unique<QApplication>(toolkit->m_argc, toolkit->m_argv.data());
    QApplication::setQuitOnLastWindowClosed(false);
    g_openToolkit = toolkit.get();
    return toolkit;
}

bool Toolkit::isOpen() {
    return g_openToolkit != nullptr;
}

Toolkit::~Toolkit() {
    detail::resetInputState();
    m_application.reset();
    g_openToolkit = nullptr;
}

void Toolkit::scheduleInput(std::function<void()> input) {
    detail::scheduleInput(std::move(input));
}

std::size_t Toolkit::scheduledInputCount() {
    return detail::scheduledInputCount();
}

void Toolkit::clearScheduledInput() {
    detail::clearScheduledInput();
}

}  // namespace tk
