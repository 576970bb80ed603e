#include "app/start_up.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "app/account_connection.h"
#include "app/account_dialogs.h"
#include "app/event_loop.h"
#include "app/keyboard.h"
#include "app/keyring_keeper.h"
#include "app/locale_charset.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "app/sign_in_wait.h"
#include "app/status_messages.h"
#include "app/toolbar_hooks.h"
#include "app/tour.h"
#include "app/version.h"
#include "connection/account_functions.h"
#include "connection/account_store.h"
#include "connection/background_requests.h"
#include "connection/connection_events.h"
#include "connection/input_level.h"
#include "connection/picture_requests.h"
#include "diag/debug_log.h"
#include "diag/progress.h"
#include "platform/program_files.h"
#include "platform/program_icon.h"
#include "platform/time_zone.h"
#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/editor.h"
#include "toolkit/text.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"
#include "ui/composer.h"
#include "ui/composer_class.h"
#include "ui/composer_draft.h"
#include "ui/live_timeline.h"
#include "ui/reply_mode.h"
#include "ui/shell.h"
#include "ui/timeline_selection.h"
#include "ui/timeline_view.h"
#include "ui/view_state.h"

namespace {

constexpr const char* kLogName = "Main";
constexpr const char* kTourVariable = "QUILLON_TOUR";
constexpr int kMainWindowWidth = 760;
constexpr int kMainWindowHeight = 820;

bool g_failNextApplication = false;

void logMain(const char* message, int level) {
    debugLog(kLogName, message, "", level);
}

// The log sink shows messages (as a requester until the main window exists): let go however
// start-up ends.
struct LogSinkScope {
    LogSinkScope() { setLogSink(showStatusMessage); }
    ~LogSinkScope() {
        setLogSink(nullptr);
        setProgressSink(nullptr);
    }
    LogSinkScope(const LogSinkScope&) = delete;
    LogSinkScope& operator=(const LogSinkScope&) = delete;
};

// The sign-in waits for the user, not for the network.
bool passwordDialogOpen() {
    const tk::Window* dialog = userPwdDialogParts().window;
    return dialog != nullptr && dialog->isOpen();
}

// The program while its window exists. Its end is the one way the program shuts down, however
// it leaves (Quit, the close gadget, a failure on the way): the requests stop (a load in
// flight is called off, the writes already given go out), then nothing reaches the window any
// more, and only then may the windows go.
class RunningProgram {
public:
    RunningProgram(tk::Application& application, const ShellSettings& settings,
                   const tk::EditorClass& editorClass, const MainWindowParts& parts) {
        Shell filledIn;
        filledIn.settings = settings;
        filledIn.application = &application;
        filledIn.editorClass = &editorClass;
        filledIn.parts = parts;
        setShell(filledIn);
        markInputThread();
        setInputLevelPoster(
            [&application](std::function<void()> call) { application.postFromAnyThread(call); });
        setInputLevelWaiter([&application](const std::function<bool()>& finished) {
            keepWindowGoingUntil(application, finished);
        });
        ConnectionEvents events;
        events.status = [](std::string_view text) {
            if (!statusHeldByLoad(text)) {
                showStatusMessage(kLogName, text, "");
            }
        };
        events.progress = showProgress;
        events.pageStored = livePageStored;
        events.rateLimit = liveRateLimit;
        setConnectionEvents(std::move(events));
        // The status line and the gauge hear the connection through its events.
        setLogSink([](std::string_view, std::string_view message, std::string_view) {
            reportStatus(message);
        });
        setProgressSink(reportProgress);
        // Scripted input (the tour, tests) acts as a user who waits for the page, the
        // pictures, the answer to a write, the sign-in's network steps and a menu choice that
        // waits for its pass before the next action.
        tk::Toolkit::setScriptedInputGate([&application] {
            return !application.returnCodePending() && !timelineLoadInFlight() &&
                   !picturesInFlight() && writesInFlight() == 0 && !liveWorkInFlight() &&
                   (!signInInFlight() || passwordDialogOpen());
        });
    }

    ~RunningProgram() {
        // The composer's text is kept before anything of the window goes.
        saveDraftNow();
        tk::Toolkit::setScriptedInputGate(nullptr);
        stopLiveTimeline();
        stopBackgroundRequests();
        setLogSink(showStatusMessage);
        setProgressSink(nullptr);
        setInputLevelWaiter(nullptr);
        setInputLevelPoster(nullptr);
        clearConnectionEvents();
        releaseSearchPhrase();
        // What the views acted on (a reply in progress, the selection) ends with them.
        resetViewState();
        if (tk::Window* window = shell().parts.window) {
            window->close();
        }
        resetShell();
        setDialogsMainWindow(nullptr);
        resetDraftState();
        stopUsingKeyring();
    }

    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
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
    parts.window->setOnKey(handleWindowKey);
    parts.replyCancel->setOnRelease([] {
        debugLog(kLogName, "Reply cancelled", "", 2);
        endReplyMode();
    });
    wireToolbar(parts);
    // The dialogs wire their own controls when they are built; they put this window to sleep.
    setDialogsMainWindow(parts.window);
    setTimelineKind(kTimelineNone);
}

// Connects the account, shows the page it showed last (kept from the run before) and loads
// Home as if Home had been pressed; then the live timeline starts counting.
void connectStartAccount(const IconSettings& settings) {
    setAccountFileName(platform::accountFile());
    useKeyring(settings.keyring);
    loadUsers();
    // A copy: the store's own text may move while the account is selected.
    std::string account = settings.account;
    if (account.empty()) {
        account = getSavedUser(0);
    }
    const bool connected = connectAccount(account.c_str());
    LiveSettings live;
    live.refreshSeconds = settings.refreshSeconds;
    live.notify = settings.notify;
    live.homeButton = toolbar_button::kHome;
    live.mentionsButton = toolbar_button::kMentions;
    live.countsChanged = [] { updateWindowTitle(); };
    startLiveTimeline(std::move(live));
    updateWindowTitle();
    showAccountDraft();
    if (!connected) {
        return;
    }
    // What the connection left on the status line (the keyring's notice) is shown again once
    // Home has loaded, which clears the line.
    const tk::Text* statusLine = shell().parts.statusLine;
    std::string standing = statusLine != nullptr ? statusLine->contents() : std::string();
    // Home follows once the kept page stands: its views read the page document, which the
    // load replaces.
    showKeptPage([standing = std::move(standing)](const std::string& notice) {
        debugLog(kLogName, "Home pressed", "", 2);
        setTimelineKind(kTimelineHome);
        loadTimeLine(kFirstPage, notice, [standing](bool loaded) {
            if (loaded && !standing.empty()) {
                debugLog("Main", standing, "", 0);
            }
        });
    });
}

}  // namespace

const MainWindowParts& runningMainWindow() {
    return shell().parts;
}

void failNextApplicationCreation() {
    g_failNextApplication = true;
}

int runQuillon(int argc, const char* const* argv) {
    // Started from the desktop there are no arguments to examine.
    evaluateDebugArgument(argc, argv);
    resetDraftState();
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
    LogSinkScope logSinkScope;
    logMain("Libs opened", 2);

    logMain("Opening app icon", 2);
    std::unique_ptr<platform::ProgramIcon> icon =
        platform::ProgramIcon::load(platform::programName(argc, argv));
    if (icon == nullptr) {
        logMain("Cannot open app icon", 0);
        return -1;
    }
    debugLog(kLogName, "App icon", icon->path(), 2);
    IconSettings settings = readIconSettings(*icon);
    settings.shell.imageFolder = platform::imageFolder();
    debugLog(kLogName, "Images", settings.shell.imageFolder, 2);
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
    std::unique_ptr<Tour> tour;
    RunningProgram running(*application, settings.shell, *editorClass, parts);
    setInitialWindowTitle();

    logMain("Window created", 2);
    wireNotifications(*application, parts);

    parts.window->open();
    logMain("Window options set", 2);
    connectStartAccount(settings);

    if (const char* folder = std::getenv(kTourVariable); folder != nullptr && *folder != '\0') {
        tour = Tour::schedule(folder, *application, parts);
    }
    runEventLoop(*application, *parts.window);
    return 0;
}
