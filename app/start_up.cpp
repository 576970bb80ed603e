#include "app/start_up.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "app/account_connection.h"
#include "app/account_dialogs.h"
#include "app/event_loop.h"
#include "app/locale_charset.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "app/status_messages.h"
#include "app/toolbar_hooks.h"
#include "app/tour.h"
#include "app/version.h"
#include "connection/account_functions.h"
#include "diag/debug_log.h"
#include "diag/progress.h"
#include "platform/program_icon.h"
#include "platform/time_zone.h"
#include "toolkit/application.h"
#include "toolkit/editor.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"
#include "ui/composer.h"
#include "ui/composer_class.h"
#include "ui/shell.h"
#include "ui/timeline_view.h"

namespace {

constexpr const char* kLogName = "Main";
constexpr const char* kTourVariable = "QUILLON_TOUR";
constexpr int kMainWindowWidth = 760;
constexpr int kMainWindowHeight = 820;

bool g_failNextApplication = false;
MainWindowParts g_runningParts;

void logMain(const char* message, int level) {
    debugLog(kLogName, message, "", level);
}

// The sinks and the shell point into the windows: they are let go whichever way start-up or
// shutdown ends, before the windows go.
struct ShellScope {
    ~ShellScope() {
        g_runningParts = {};
        setLogSink(nullptr);
        setProgressSink(nullptr);
        resetShell();
        setDialogsMainWindow(nullptr);
    }
};

std::string versionString() {
    char text[64];
    std::snprintf(text, sizeof text, kVersionStringFormat, kVersion);
    return text;
}

// The application object with its three windows: the two account dialogs, then the main
// window. Nothing when it cannot be made; then nothing of it is left behind.
std::unique_ptr<tk::Application> createApplication(const tk::EditorClass& editorClass,
                                                   const ShellSettings& settings,
                                                   MainWindowParts& parts) {
    if (g_failNextApplication) {
        g_failNextApplication = false;
        return nullptr;
    }
    try {
        auto application = std::make_unique<tk::Application>();
        application->setTitle("Quillon");
        application->setVersion(versionString());
        application->setAuthor("The Quillon developers");
        application->setCopyright("The Quillon developers");
        application->setDescription("Twitter Client for AmigaOS");
        application->setBaseName("QUIL");
        createAccountDialogs(*application);
        std::unique_ptr<tk::Window> window = buildMainWindow(editorClass, settings, parts);
        window->setWidth(kMainWindowWidth);
        window->setHeight(kMainWindowHeight);
        application->adopt(std::move(window));
        return application;
    } catch (const std::bad_alloc&) {
        parts = {};
        return nullptr;
    }
}

void wireNotifications(tk::Application& application, const MainWindowParts& parts) {
    wireComposer(*parts.composer);
    parts.window->setOnCloseRequest(
        [&application] { application.pushReturnCode(return_code::kCloseGadget); });
    wireToolbar(parts);
    // The dialogs wire their own controls when they are built; they put this window to sleep.
    setDialogsMainWindow(parts.window);
    setTimelineKind(kTimelineNone);
}

void connectStartAccount(const IconSettings& settings) {
    loadUsers();
    // A copy: the store's own text may move while the account is selected.
    std::string account = settings.account;
    if (account.empty()) {
        account = getSavedUser(0);
    }
    connectAccount(account.c_str());
    updateWindowTitle();
}

}  // namespace

const MainWindowParts& runningMainWindow() {
    return g_runningParts;
}

void failNextApplicationCreation() {
    g_failNextApplication = true;
}

int runQuillon(int argc, const char* const* argv) {
    // Started from the desktop there are no arguments to examine.
    evaluateDebugArgument(argc, argv);
    adoptLocaleCharset();
    logMain("Application starts", 0);
    logMain("Opening libs", 0);

    std::unique_ptr<tk::Toolkit> toolkit = tk::Toolkit::open(argc, argv);
    if (toolkit == nullptr) {
        logMain("Error opening muimaster.library", 0);
        std::puts("Error opening mui.library");
        std::puts("Cannot open libs");
        std::fflush(stdout);
        return -1;
    }
    ShellScope shellScope;
    logMain("Libs opened", 2);
    setLogSink(showStatusMessage);

    logMain("Opening app icon", 2);
    std::unique_ptr<platform::ProgramIcon> icon =
        platform::ProgramIcon::load(platform::programName(argc, argv));
    if (icon == nullptr) {
        logMain("Cannot open app icon", 0);
        return -1;
    }
    const IconSettings settings = readIconSettings(*icon);
    platform::useUtcForLocalTime();

    const std::unique_ptr<tk::EditorClass> editorClass = createComposerClass();
    if (editorClass == nullptr) {
        logMain("Error creating TextEditor", 0);
        return -1;
    }
    debugLog(kLogName, "Version ", kVersion, 1);
    debugLog(kLogName, "Versionstring", versionString(), 1);
    setInitialWindowTitle();

    MainWindowParts parts;
    std::unique_ptr<tk::Application> application =
        createApplication(*editorClass, settings.shell, parts);
    if (application == nullptr) {
        // No status line exists, so the message comes as a requester; it needs the toolkit,
        // which closes after it.
        releaseSearchPhrase();
        icon.reset();
        logMain("Cannot create application.\nAll MUI classes installed?", 0);
        return 0;
    }
    Shell filledIn;
    filledIn.settings = settings.shell;
    filledIn.application = application.get();
    filledIn.contentGroup = parts.content;
    filledIn.timelineArea = parts.timelineArea;
    filledIn.lamp = parts.lamp;
    filledIn.editorClass = editorClass.get();
    filledIn.mainWindow = parts.window;
    filledIn.composer = parts.composer;
    filledIn.statusLine = parts.statusLine;
    filledIn.gauge = parts.gauge;
    setShell(filledIn);
    g_runningParts = parts;
    setInitialWindowTitle();

    logMain("Window created", 2);
    setProgressSink(showProgress);
    wireNotifications(*application, parts);

    parts.window->open();
    logMain("Window options set", 2);
    connectStartAccount(settings);

    std::unique_ptr<Tour> tour;
    if (const char* folder = std::getenv(kTourVariable); folder != nullptr && *folder != '\0') {
        tour = Tour::schedule(folder, *application, parts);
    }
    runEventLoop(*application, *parts.window);

    releaseSearchPhrase();
    parts.window->close();
    icon.reset();
    setLogSink(nullptr);
    setProgressSink(nullptr);
    resetShell();
    g_runningParts = {};
    application.reset();
    tour.reset();
    return 0;
}
