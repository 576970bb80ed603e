/*
 * Sets up, drives and inspects a whole in-process run of the program for tests. SetUp points the
 * simulator, the settings path, the temporary folder, the data folder and the session bus at a
 * per-test working directory, and TearDown resets them after removing the icon file. Helpers write
 * the icon and account files that start-up reads. Steps are queued on the toolkit's scripted input
 * before run() calls runQuillon, and runWith always queues a final step that records a failure and
 * quits if a requester or the program is still open. Window accessors go through part, and
 * postedTexts and lastQuery read the simulator's world state and request log.
 */
#include "tests/app/program_fixture.h"

#include <unistd.h>
#include <QSettings>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/main_window.h"
#include "app/start_up.h"
#include "connection/connection_state.h"
#include "diag/debug_log.h"
#include "diag/progress.h"
#include "platform/program_icon.h"
#include "toolkit/application.h"
#include "toolkit/lamp.h"
#include "toolkit/requester.h"
#include "toolkit/text.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"
#include "ui/shell.h"

namespace {

// A null part means no main window is running; the reference return type leaves no way to hand
// back nothing, so it records the failure and aborts the test binary.
template <class T>
T& part(T* pointer) {
    if (pointer == nullptr) {
        ADD_FAILURE() << "the program is not running";
        std::abort();
    }
    return *pointer;
}

// Percent-decoding of a query value ('+' is a blank in a form).
std::string decoded(const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A '%' needs two characters after it; a trailing "%2" is copied as it stands. Example:
        // "a%20b+c" decodes to "a b c".
        if (value[i] == '%' && i + 2 < value.size()) {
            out += static_cast<char>(std::stoi(value.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += value[i] == '+' ? ' ' : value[i];
        }
    }
    return out;
}

}  // namespace

void ProgramTest::SetUp() {
    SimTest::SetUp();
    // A fatal failure in the base setup leaves the simulator unusable, so the rest is skipped.
    if (HasFatalFailure()) {
        return;
    }
    // These reset process-wide program state that an earlier test in the same binary may have
    // changed.
    useSim(sim());
    resetConnectionState();
    resetProgress();
    setDebugEnabled(false);
    m_charset = std::make_unique<ScopedEnvironmentVariable>("Charset", nullptr);

    // The process id keeps the icon files of test binaries running side by side apart, since they
    // all lie beside the shared executable.
    programName = "quillon-test-" + std::to_string(getpid());
    iconPath = platform::executableFolder() + "/" + programName + ".conf";

    m_workDir = std::make_unique<ScopedWorkingDir>("quillon-app");
    // ASSERT_TRUE returns from SetUp on failure, so workDir and the variables after it stay unset.
    ASSERT_TRUE(m_workDir->entered());
    workDir = m_workDir->path();
    m_temporary = std::make_unique<ScopedEnvironmentVariable>("TMPDIR", workDir.c_str());
    m_dataHome =
        std::make_unique<ScopedEnvironmentVariable>("XDG_DATA_HOME", (workDir + "/data").c_str());
    // The bus socket path is never created, so nothing on the session bus, such as a keyring, can
    // be reached.
    m_bus = std::make_unique<ScopedEnvironmentVariable>(
        "DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + workDir + "/no-bus").c_str());
    // Settings of this test alone: test programs running side by side would otherwise share
    // the build tree's settings folder, and with it the remembered window places, which only
    // the first of several running copies of the program takes.
    configDir = workDir + "/config";
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString(configDir));
}

void ProgramTest::TearDown() {
    // Cleared first so steps a failed test left queued never run in the next test.
    tk::Toolkit::clearScheduledInput();
    resetConnectionState();
    setDebugEnabled(false);
    m_charset.reset();  // start-up sets it from the locale
    m_bus.reset();
    m_dataHome.reset();
    std::error_code ignored;
    // The icon file lies outside the working directory, so removing the working directory would
    // not remove it; errors are ignored because a test may never have written one.
    std::filesystem::remove(iconPath, ignored);
    m_temporary.reset();
    // The working directory goes last, after TMPDIR, which pointed into it.
    m_workDir.reset();
}

void ProgramTest::writeIcon(const std::string& lines) {
    // A plain substring search: any line containing KEYRING, even inside another name or value,
    // stops the extra line. Example: "ACCOUNT=ann\n" is written as "ACCOUNT=ann\n\nKEYRING=0\n".
    const bool keyringSet = lines.find("KEYRING") != std::string::npos;
    std::ofstream(iconPath, std::ios::binary) << lines << (keyringSet ? "" : "\nKEYRING=0\n");
}

void ProgramTest::writeAccounts(const std::string& contents, const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare name such as "keys.dat" has an empty parent and lands in the current working
    // directory.
    if (!folder.empty()) {
        std::filesystem::create_directories(folder);
    }
    std::ofstream(path, std::ios::binary) << contents;
}

std::string ProgramTest::readAccounts(const std::string& path) const {
    // A missing file yields an empty string, since nothing can be copied from its buffer.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

std::string ProgramTest::userAccountFile() const {
    return workDir + "/data/Quillon/keys.dat";
}

std::string ProgramTest::accountLine(const std::string& screenName) {
    const SimAccount account = sim().account(screenName);
    // EXPECT rather than ASSERT, so an unknown name still yields a line with empty tokens.
    EXPECT_FALSE(account.token.empty()) << screenName;
    return screenName + " " + account.token + " " + account.tokenSecret + "\n";
}

void ProgramTest::script(std::function<void()> step) {
    tk::Toolkit::scheduleInput(std::move(step));
}

// Two queued steps share one Wait: the first installs a gate that opens only when both the
// program's own gate and `ready` (or the deadline) agree, then starts the waker; the second, run
// once that gate opens, restores the program's gate, stops and joins the waker, then runs `step`.
void ProgramTest::scriptWhen(std::function<bool()> ready, std::function<void()> step) {
    // The program's gate while the wait lasts, and a thread that wakes the input loop now and
    // then, so that the gate is asked again while nothing else happens.
    struct Wait {
        std::function<bool()> programGate;
        std::atomic<bool> over{false};
        std::thread waker;
    };
    auto wait = std::make_shared<Wait>();
    script([ready = std::move(ready), wait] {
        wait->programGate = tk::Toolkit::scriptedInputGate();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        tk::Toolkit::setScriptedInputGate([ready, wait, deadline] {
            // With no program gate installed, the program counts as ready.
            const bool programReady = !wait->programGate || wait->programGate();
            return programReady && (ready() || std::chrono::steady_clock::now() > deadline);
        });
        tk::Application* application = shell().application;
        // The waker posts empty tasks every 20 ms so that the idle input loop checks the gate
        // again; it uses the application pointer only until the second step joins it.
        wait->waker = std::thread([wait, application] {
            while (!wait->over) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                application->postFromAnyThread([] {});
            }
        });
    });
    script([step = std::move(step), wait] {
        tk::Toolkit::setScriptedInputGate(wait->programGate);
        wait->over = true;
        wait->waker.join();
        step();
    });
}

void ProgramTest::scriptAtOnce(std::function<void()> step) {
    tk::Toolkit::scheduleImpatientInput(std::move(step));
}

int ProgramTest::run(const std::vector<std::string>& arguments) {
    // The pointers stay valid because programName and `arguments` outlive runWith, which returns
    // only after the program ends.
    std::vector<const char*> argv{programName.c_str()};
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    return runWith(static_cast<int>(argv.size()), argv.data());
}

int ProgramTest::runWith(int argc, const char* const* argv) {
    // Queued after every step the test scripted before calling run, so it runs last.
    script([] {
        if (tk::Requester* open = tk::Requester::current()) {
            ADD_FAILURE() << "a requester is still open: " << open->body().contents();
            open->window().close();
        }
        if (tk::Application* application = shell().application) {
            ADD_FAILURE() << "the script ended with the program still running";
            application->pushReturnCode(return_code::kQuit);
        }
    });
    return runQuillon(argc, argv);
}

int ProgramTest::runSignedIn(const std::string& extraIcon) {
    // The icon names ann, and keys.dat in the working directory holds ann's token pair from the
    // simulator.
    writeIcon("ACCOUNT=ann\n" + extraIcon);
    writeAccounts(accountLine("ann"));
    return run();
}

tk::Window& ProgramTest::window() {
    return part(runningMainWindow().window);
}

tk::Editor& ProgramTest::composer() {
    return part(runningMainWindow().composer);
}

tk::ButtonBar& ProgramTest::toolbar() {
    return part(runningMainWindow().toolbar);
}

tk::Lamp& ProgramTest::lamp() {
    return part(runningMainWindow().lamp);
}

tk::Text& ProgramTest::statusLine() {
    return part(runningMainWindow().statusLine);
}

tk::Gauge& ProgramTest::gauge() {
    return part(runningMainWindow().gauge);
}

std::string ProgramTest::status() {
    return statusLine().contents();
}

std::string ProgramTest::lampState() {
    return lamp().stateName();
}

void ProgramTest::choose(int returnCode) {
    // EXPECT, so a missing menu item is recorded but the test goes on.
    EXPECT_TRUE(window().chooseMenuItem(returnCode)) << returnCode;
}

std::vector<std::string> ProgramTest::postedTexts() {
    std::vector<std::string> texts;
    const rapidjson::Document state = sim().worldState();
    // A missing world state records a failure and returns no texts; posted entries without a
    // string "text" are skipped.
    if (!state.IsObject() || !state.HasMember("posted")) {
        ADD_FAILURE() << "no world state";
        return texts;
    }
    for (const rapidjson::Value& tweet : state["posted"].GetArray()) {
        if (tweet.HasMember("text") && tweet["text"].IsString()) {
            texts.emplace_back(tweet["text"].GetString());
        }
    }
    return texts;
}

std::string ProgramTest::lastQuery(const std::string& path, const std::string& name) {
    // Later matches overwrite earlier ones, both across requests and within one query, so the last
    // wins; a name with no '=' gives "". Example: query "q=a%20b&count=5" with name "q" gives "a
    // b".
    std::string found = "(none)";
    const rapidjson::Document log = sim().requestLog();
    if (!log.IsArray()) {
        return found;
    }
    for (const rapidjson::Value& entry : log.GetArray()) {
        if (entry["path"].GetString() != path) {
            continue;
        }
        std::istringstream pairs(entry["query"].IsString() ? entry["query"].GetString() : "");
        for (std::string pair; std::getline(pairs, pair, '&');) {
            const std::size_t equals = pair.find('=');
            if (pair.substr(0, equals) == name) {
                found = equals == std::string::npos ? "" : decoded(pair.substr(equals + 1));
            }
        }
    }
    return found;
}
