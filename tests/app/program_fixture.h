#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/png_check.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/scoped_working_dir.h"
#include "tests/support/sim_client.h"
#include "tests/support/sim_server.h"
#include "tests/toolkit/toolkit_test_support.h"

namespace tk {
class ButtonBar;
class Editor;
class Gauge;
class Lamp;
class Text;
class Window;
}  // namespace tk

// The whole program run in-process, as a user starts it, against the local service: the
// deployment settings point at the service, the program's icon file lies beside this test
// executable under a name of this process's own, the working directory (where "keys.dat"
// lives) is a fresh temporary one, and the user's input is scripted. The windows show on the
// offscreen platform. The user's data folder ($XDG_DATA_HOME) is one inside the working
// directory, and the session bus is one that is not there: no test reaches the keyring or the
// accounts of the machine it runs on.
class ProgramTest : public SimTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The icon file's lines ("NAME=value", one a line); run() without an icon file fails.
    // Unless the lines set KEYRING, "KEYRING=0" is added: the token secrets stay in the account
    // file and no keyring is looked for.
    void writeIcon(const std::string& lines);
    // The account file in the working directory, or at `path`.
    void writeAccounts(const std::string& contents, const std::string& path = "keys.dat");
    std::string readAccounts(const std::string& path = "keys.dat") const;
    // Where the program keeps accounts when the working directory has no "keys.dat".
    std::string userAccountFile() const;
    // "name token secret\n" with the service's token pair of the screen name.
    std::string accountLine(const std::string& screenName);

    // The user's next action while the program runs; actions run one per input pass, each
    // once no page, picture or write is on its way (as a user waits for what they asked for).
    void script(std::function<void()> step);
    // The same for an action that does not wait (Esc while a page is on its way).
    void scriptAtOnce(std::function<void()> step);
    // An action that also waits until `ready` says yes, as a user waits for something that
    // arrives from outside the program (a notification's click); after 30 seconds it runs
    // anyway, so that its checks fail instead of the test hanging.
    void scriptWhen(std::function<bool()> ready, std::function<void()> step);
    // Runs the program with these arguments after the program name; a last scripted action
    // quits (recording a failure) if the script leaves it running. Returns its exit code.
    int run(const std::vector<std::string>& arguments = {});
    // The same with an argument vector of the caller's (argc 0: started from the desktop).
    int runWith(int argc, const char* const* argv);
    // Runs the program with the stored account ann named by the icon (and `extraIcon`'s
    // lines). Returns the exit code.
    int runSignedIn(const std::string& extraIcon = "");

    // The running program's main window and its parts.
    static tk::Window& window();
    static tk::Editor& composer();
    static tk::ButtonBar& toolbar();
    static tk::Lamp& lamp();
    static tk::Text& statusLine();
    static tk::Gauge& gauge();
    static std::string status();
    static std::string lampState();  // "ok", "error", "sending", "receiving"
    // Chooses a menu item as the user would.
    static void choose(int returnCode);
    // Texts the service received as new tweets, in order.
    std::vector<std::string> postedTexts();
    // The query parameter `name` of the last API request to `path`, or "(none)".
    std::string lastQuery(const std::string& path, const std::string& name);

    std::string programName;
    std::string iconPath;
    std::string workDir;
    std::string configDir;  // where this test's program keeps its settings (window places)

private:
    std::unique_ptr<ScopedWorkingDir> m_workDir;
    std::unique_ptr<ScopedEnvironmentVariable> m_charset;
    // The cache's "t:" folder (and the kept pages in it) lies in the working directory, so
    // that no test sees another's.
    std::unique_ptr<ScopedEnvironmentVariable> m_temporary;
    std::unique_ptr<ScopedEnvironmentVariable> m_dataHome;
    std::unique_ptr<ScopedEnvironmentVariable> m_bus;
};
