// The program as `cmake --install` leaves it in a prefix, started as a desktop menu starts it:
// from the installed place, in a home folder of its own, with nothing of the source tree. It
// runs offscreen through the demo's tour against the local service, with the debug log on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/private_keyring.h"
#include "tests/support/scoped_temp_dir.h"
#include "tests/support/sim_client.h"
#include "tests/support/sim_server.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kNoKeyringNotice =
    "Main: No keyring available: token secrets stay in keys.dat ()";
constexpr const char* kMark = "(keyring)";
constexpr const char* kHomePath = "/1.1/statuses/home_timeline.json";
// How long the log may take to show a line, and the tour to end, on a busy machine.
constexpr int kLogAttempts = 3000;
constexpr auto kLogPause = std::chrono::milliseconds(20);
constexpr int kRunAttempts = 3000;
constexpr auto kRunPause = std::chrono::milliseconds(100);

ScopedTempDir* g_prefix = nullptr;

using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

bool hasLine(const std::string& log, const std::string& line) {
    return ("\n" + log).find("\n" + line + "\n") != std::string::npos;
}

void writeFile(const std::string& path, const std::string& contents) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

class InstalledProgram : public SimTest {
protected:
    // Installs the build once for the suite, into a prefix of its own.
    static void SetUpTestSuite() {
        SimTest::SetUpTestSuite();
        g_prefix = new ScopedTempDir("quillon-prefix");
        ChildOptions install;
        install.arguments = {CMAKE_COMMAND, "--install", BUILD_DIR, "--prefix", g_prefix->path()};
        std::string output;
        const int code = runProgram(install, &output);
        EXPECT_EQ(code, 0) << output;
    }
    static void TearDownTestSuite() {
        delete g_prefix;
        g_prefix = nullptr;
        SimTest::TearDownTestSuite();
    }

    void SetUp() override {
        SimTest::SetUp();
        ASSERT_FALSE(scratch.path().empty());
        home = scratch.file("home");
        fs::create_directories(home);
        fs::create_directories(scratch.file("tmp"));
    }
    void TearDown() override { fs::remove(besideProgram()); }

    static std::string prefix() { return g_prefix->path(); }
    static std::string program() { return prefix() + "/bin/quillon"; }
    static std::string besideProgram() { return prefix() + "/bin/quillon.conf"; }
    static std::string installedData() { return prefix() + "/share/quillon"; }
    std::string userSettings() const { return home + "/.config/Quillon/quillon.conf"; }
    std::string userAccounts() const { return home + "/.local/share/Quillon/keys.dat"; }
    std::string workingAccounts() const { return home + "/keys.dat"; }

    std::string accountLine(const std::string& screenName) {
        const SimAccount account = sim().account(screenName);
        return screenName + " " + account.token + " " + account.tokenSecret + "\n";
    }
    void writeAccounts(const std::string& path, const std::string& contents) {
        writeFile(path, contents);
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    }

    // What a desktop session gives the program, pointed at the local service; no session bus
    // unless `keyring` is given.
    Environment environment(const PrivateKeyring* keyring) {
        Environment variables = {
            {"HOME", home},
            {"XDG_CONFIG_HOME", std::nullopt},
            {"XDG_DATA_HOME", std::nullopt},
            {"TMPDIR", scratch.file("tmp")},
            {"QT_QPA_PLATFORM", "offscreen"},
            {"QUILLON_TOUR", scratch.file("tour")},
            {"QUILLON_API_HOST", sim().hostPort()},
            {"QUILLON_WEB_HOST", sim().hostPort()},
            {"QUILLON_CONSUMER_KEY", sim().consumerKey()},
            {"QUILLON_CONSUMER_SECRET", sim().consumerSecret()},
            {"QUILLON_CA_FILE", sim().caFile()},
            {"LC_ALL", "C.UTF-8"},
            {"Charset", std::nullopt},
            {"LSAN_OPTIONS", "suppressions=" LSAN_SUPPRESSIONS},
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + scratch.file("no-bus")},
            {"XDG_CURRENT_DESKTOP", std::nullopt},
        };
        if (keyring != nullptr) {
            for (const auto& variable : keyring->environment()) {
                variables.push_back(variable);
            }
        }
        return variables;
    }
    ChildOptions options(const PrivateKeyring* keyring) {
        ChildOptions start;
        start.arguments = {program(), "debug"};
        start.environment = environment(keyring);
        start.workingDir = home;
        start.outputFile = scratch.file("log");
        start.errorFile = scratch.file("errors");
        return start;
    }

    // Runs the program through the tour; its debug log. A program that waits for the user (a
    // dialog the tour does not expect) is ended after a generous while, as a failure.
    std::string runTour(const PrivateKeyring* keyring = nullptr) {
        sim().clearLog();
        ChildProcess child(options(keyring));
        for (int i = 0; i < kRunAttempts && child.running(); ++i) {
            std::this_thread::sleep_for(kRunPause);
        }
        if (child.running()) {
            ADD_FAILURE() << "the program still runs: " << fileText(scratch.file("log"));
            child.signal(SIGKILL);
        }
        EXPECT_EQ(child.wait(), 0) << fileText(scratch.file("errors"));
        return fileText(scratch.file("log"));
    }

    // The home timeline requests of the last run: the token that signed each, its page size.
    struct HomeRequest {
        std::string token;
        std::string count;
        bool signatureOk;
    };
    std::vector<HomeRequest> homeRequests() {
        std::vector<HomeRequest> found;
        for (const LoggedRequest& request : loggedRequests(sim())) {
            if (request.path == kHomePath) {
                found.push_back({oauthParameter(request.authorization, "oauth_token"),
                                 request.value("count"),
                                 request.signatureChecked && request.signatureOk});
            }
        }
        return found;
    }
    // The first page of Home was asked for and signed with the account's token pair.
    void expectHomeSignedAs(const std::string& screenName, const std::string& count) {
        const std::vector<HomeRequest> requests = homeRequests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.front().token, sim().account(screenName).token);
        EXPECT_EQ(requests.front().count, count);
        EXPECT_TRUE(requests.front().signatureOk);
    }

    // Every account of the file keeps its secret: in the file, or behind the mark in the
    // keyring. A temporary file of a save holds no secret.
    void expectNoSecretLost(const std::string& file, const std::vector<std::string>& names,
                            const PrivateKeyring& keyring) {
        std::istringstream words(fileText(file));
        std::map<std::string, std::pair<std::string, std::string>> records;
        for (std::string name, key, secret; words >> name >> key >> secret;) {
            records[name] = {key, secret};
        }
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            const SimAccount account = sim().account(name);
            ASSERT_EQ(records.count(name), 1u);
            EXPECT_EQ(records[name].first, account.token);
            if (records[name].second == kMark) {
                EXPECT_EQ(keyring.lookup(name + " " + account.token), account.tokenSecret);
            } else {
                EXPECT_EQ(records[name].second, account.tokenSecret);
            }
        }
        for (const auto& entry : fs::directory_iterator(fs::path(file).parent_path())) {
            const std::string text = fileText(entry.path());
            for (const std::string& name : names) {
                if (entry.path() != file) {
                    EXPECT_EQ(text.find(sim().account(name).tokenSecret), std::string::npos)
                        << entry.path();
                }
            }
        }
    }

    ScopedTempDir scratch{"quillon-installed"};
    std::string home;
};

TEST_F(InstalledProgram, InstallsWhatADesktopNeedsAndTheValidatorsPassOnIt) {
    std::vector<std::string> files = {
        "bin/quillon",
        "share/quillon/quillon.conf",
        "share/quillon/icons/Home.png",
        "share/quillon/icons/retweet.png",
        "share/applications/org.quillon.Quillon.desktop",
        "share/metainfo/org.quillon.Quillon.metainfo.xml",
        "share/icons/hicolor/scalable/apps/org.quillon.Quillon.svg",
        "share/man/man1/quillon.1",
    };
    for (const char* size : {"16", "32", "48", "64", "128", "256"}) {
        files.push_back(std::string("share/icons/hicolor/") + size + "x" + size +
                        "/apps/org.quillon.Quillon.png");
    }
    for (const std::string& file : files) {
        EXPECT_TRUE(fs::is_regular_file(prefix() + "/" + file)) << file;
    }
    std::string output;
    ChildOptions validate;
    validate.arguments = {"desktop-file-validate",
                          prefix() + "/share/applications/org.quillon.Quillon.desktop"};
    EXPECT_EQ(runProgram(validate, &output), 0) << output;
    // The entry, the metainfo and the icon together, as a software centre reads them.
    validate.arguments = {"appstreamcli", "validate-tree", "--no-net", prefix()};
    EXPECT_EQ(runProgram(validate, &output), 0) << output;
}

// Settings, accounts and images each come from the first place that has them.
TEST_F(InstalledProgram, FindsItsFilesInTheirPlacesInOrder) {
    struct Case {
        const char* what;
        const char* beside;           // settings beside the program, or none
        const char* users;            // the user's settings, or none
        const char* workingAccounts;  // keys.dat of the working directory: its account
        const char* userAccounts;     // the user's keys.dat: its account
        bool workingImages;
        std::string settingsFile;
        std::string accountFile;
        std::string imageFolder;
        const char* connected;
        const char* count;
    };
    const Case cases[] = {
        {"the installed ones", nullptr, nullptr, nullptr, "ann", false,
         installedData() + "/quillon.conf", userAccounts(), installedData() + "/icons", "ann",
         "20"},
        {"the user's, and the working directory's", nullptr, "TWEETS_PER_PAGE=3\n", "bob", "ann",
         true, userSettings(), "keys.dat", "icons", "bob", "3"},
        {"beside the program", "TWEETS_PER_PAGE=4\n", "TWEETS_PER_PAGE=3\n", "bob", "ann", false,
         besideProgram(), "keys.dat", installedData() + "/icons", "bob", "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home);
        fs::create_directories(home);
        fs::remove(besideProgram());
        if (c.beside != nullptr) {
            writeFile(besideProgram(), c.beside);
        }
        if (c.users != nullptr) {
            writeFile(userSettings(), c.users);
        }
        if (c.workingAccounts != nullptr) {
            writeAccounts(workingAccounts(), accountLine(c.workingAccounts));
        }
        if (c.userAccounts != nullptr) {
            writeAccounts(userAccounts(), accountLine(c.userAccounts));
        }
        if (c.workingImages) {
            fs::create_directories(home + "/icons");
            fs::copy_file(installedData() + "/icons/Home.png", home + "/icons/Home.png");
        }
        const std::string log = runTour();
        EXPECT_TRUE(hasLine(log, "Main: App icon (" + c.settingsFile + ")")) << log;
        EXPECT_TRUE(hasLine(log, "UserContainer: Loading user... (" + c.accountFile + ")"));
        EXPECT_TRUE(hasLine(log, "Main: Images (" + c.imageFolder + ")"));
        expectHomeSignedAs(c.connected, c.count);
        EXPECT_TRUE(fs::is_regular_file(scratch.file("tour/08-home-with-sent-tweet.png")));
    }
}

TEST_F(InstalledProgram, MovesTheSecretsIntoTheKeyringOnceAndSignsWithThem) {
    PrivateKeyring keyring(scratch.file("keyring"));
    ASSERT_TRUE(keyring.started()) << keyring.startError();
    writeAccounts(userAccounts(), accountLine("ann") + accountLine("bob"));

    std::string log = runTour(&keyring);
    EXPECT_TRUE(hasLine(log, "UserContainer: Secret moved to the keyring (ann)")) << log;
    expectHomeSignedAs("ann", "20");
    const SimAccount ann = sim().account("ann");
    const SimAccount bob = sim().account("bob");
    EXPECT_EQ(fileText(userAccounts()),
              "ann " + ann.token + " (keyring)\nbob " + bob.token + " (keyring)\n");
    EXPECT_EQ(keyring.lookup("ann " + ann.token), ann.tokenSecret);
    EXPECT_EQ(keyring.lookup("bob " + bob.token), bob.tokenSecret);
    EXPECT_EQ(fs::status(userAccounts()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // The next start reads them from there; nothing moves again.
    log = runTour(&keyring);
    EXPECT_EQ(log.find("Secret moved"), std::string::npos) << log;
    expectHomeSignedAs("ann", "20");
    EXPECT_EQ(keyring.entries().size(), 2u);
}

TEST_F(InstalledProgram, WithoutAKeyringThatAnswersTheSecretsStayInTheFileAndTheUserIsTold) {
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "a locked keyring" : "no session bus");
        std::unique_ptr<PrivateKeyring> keyring;
        if (locked) {
            keyring = std::make_unique<PrivateKeyring>(scratch.file("keyring"));
            ASSERT_TRUE(keyring->started()) << keyring->startError();
            ASSERT_TRUE(keyring->lock());
        }
        const std::string accounts = accountLine("ann") + accountLine("bob");
        writeAccounts(userAccounts(), accounts);
        const std::string log = runTour(keyring.get());
        EXPECT_TRUE(hasLine(log, kNoKeyringNotice)) << log;
        expectHomeSignedAs("ann", "20");
        EXPECT_EQ(fileText(userAccounts()), accounts);
        EXPECT_EQ(fs::status(userAccounts()).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
}

TEST_F(InstalledProgram, KeyringZeroKeepsEverySecretInTheFileAndBringsThemBack) {
    PrivateKeyring keyring(scratch.file("keyring"));
    ASSERT_TRUE(keyring.started()) << keyring.startError();
    const std::string accounts = accountLine("ann") + accountLine("bob");
    writeFile(userSettings(), "KEYRING=0\n");
    writeAccounts(userAccounts(), accounts);
    runTour(&keyring);
    expectHomeSignedAs("ann", "2");
    EXPECT_EQ(fileText(userAccounts()), accounts);
    EXPECT_TRUE(keyring.entries().empty());

    // Secrets a run without the setting moved into the keyring come back into the file.
    fs::remove(userSettings());
    runTour(&keyring);
    ASSERT_NE(fileText(userAccounts()), accounts);
    writeFile(userSettings(), "KEYRING=0\n");
    runTour(&keyring);
    expectHomeSignedAs("ann", "2");
    EXPECT_EQ(fileText(userAccounts()), accounts);
}

TEST_F(InstalledProgram, AProgramKilledDuringTheMoveLosesNoSecret) {
    PrivateKeyring keyring(scratch.file("keyring"));
    ASSERT_TRUE(keyring.started()) << keyring.startError();
    const std::string accounts = accountLine("ann") + accountLine("bob") + accountLine("chloe");
    struct KillPoint {
        const char* what;
        const char* line;    // killed once the log shows it
        bool pausedAtStart;  // the keyring does not answer from the start
    };
    const KillPoint points[] = {
        // The move waits for the keyring's first answer.
        {"waiting for the keyring", "UserContainer: Loading user done ()", true},
        // One secret is in the keyring, the others and the file are on their way.
        {"half-way", "UserContainer: Secret moved to the keyring (ann)", false},
    };
    for (const KillPoint& point : points) {
        SCOPED_TRACE(point.what);
        writeAccounts(userAccounts(), accounts);
        if (point.pausedAtStart) {
            ASSERT_TRUE(keyring.pause());
        }
        ChildProcess child(options(&keyring));
        bool seen = false;
        for (int i = 0; i < kLogAttempts && !seen && child.running(); ++i) {
            std::this_thread::sleep_for(kLogPause);
            seen = hasLine(fileText(scratch.file("log")), point.line);
        }
        ASSERT_TRUE(seen) << fileText(scratch.file("log"));
        keyring.pause();
        EXPECT_TRUE(child.signal(SIGKILL));
        EXPECT_EQ(child.wait(), 128 + SIGKILL);
        ASSERT_TRUE(keyring.resume());
        if (point.pausedAtStart) {
            EXPECT_EQ(fileText(userAccounts()), accounts);
        }
        expectNoSecretLost(userAccounts(), {"ann", "bob", "chloe"}, keyring);

        // Started again, the program finishes the move.
        runTour(&keyring);
        expectHomeSignedAs("ann", "20");
        expectNoSecretLost(userAccounts(), {"ann", "bob", "chloe"}, keyring);
        EXPECT_EQ(fileText(userAccounts()).find(sim().account("bob").tokenSecret),
                  std::string::npos);
    }
}

}  // namespace
