#include "platform/program_files.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/program_icon.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/scoped_working_dir.h"

namespace fs = std::filesystem;

namespace {

mode_t modeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// A scratch working directory and home folder, with the base directories unset.
class ProgramFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(work.entered());
        home = work.path() + "/home";
        fs::create_directory(home);
        homeVariable.set(home.c_str());
    }

    ScopedWorkingDir work{"quillon-files"};
    std::string home;
    ScopedEnvironmentVariable homeVariable{"HOME", nullptr};
    ScopedEnvironmentVariable config{"XDG_CONFIG_HOME", nullptr};
    ScopedEnvironmentVariable data{"XDG_DATA_HOME", nullptr};
};

TEST_F(ProgramFiles, BaseFoldersAreTheVariablesWhenAbsoluteElseInTheHomeFolder) {
    struct Case {
        const char* what;
        const char* value;  // nullptr: unset
        bool used;
    };
    for (const Case& c :
         {Case{"unset", nullptr, false}, Case{"empty", "", false},
          Case{"relative", "my/config", false}, Case{"absolute", "/somewhere/else", true}}) {
        SCOPED_TRACE(c.what);
        config.set(c.value);
        data.set(c.value);
        EXPECT_EQ(platform::userConfigFolder(), c.used ? c.value : home + "/.config");
        EXPECT_EQ(platform::userDataFolder(), c.used ? c.value : home + "/.local/share");
    }
}

TEST_F(ProgramFiles, WithoutHomeTheAccountDatabaseNamesTheHomeFolder) {
    homeVariable.set(nullptr);
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(platform::userConfigFolder(), std::string(entry->pw_dir) + "/.config");
}

TEST_F(ProgramFiles, SettingsAreTriedBesideTheProgramThenTheUsersThenTheInstalledOnes) {
    config.set("/users/config");
    const std::string executable = platform::executableFolder();
    ASSERT_FALSE(executable.empty());
    const std::string installed = platform::installedDataFolder();
    EXPECT_EQ(installed, (fs::path(executable) / ".." / "share" / "quillon").lexically_normal())
        << "share/quillon beside the executable's folder";
    EXPECT_EQ(platform::settingsFileCandidates("quillon"),
              (std::vector<std::string>{executable + "/quillon.conf",
                                        "/users/config/Quillon/quillon.conf",
                                        installed + "/quillon.conf"}));
    // The user's file has one name, whatever the program is called.
    EXPECT_EQ(platform::settingsFileCandidates("Quillon").at(1),
              "/users/config/Quillon/quillon.conf");
}

TEST_F(ProgramFiles, TheUsersSettingsAreReadWhenThereAreNoneBesideTheProgram) {
    config.set((work.path() + "/config").c_str());
    fs::create_directories(work.path() + "/config/Quillon");
    std::ofstream(work.path() + "/config/Quillon/quillon.conf") << "ACCOUNT=from-config\n";
    const auto users = platform::ProgramIcon::load("program-files-test");
    ASSERT_NE(users, nullptr);
    EXPECT_STREQ(users->toolType("ACCOUNT"), "from-config");

    // A file beside the program comes first.
    const std::string beside = platform::executableFolder() + "/program-files-test.conf";
    std::ofstream(beside) << "ACCOUNT=beside\n";
    const auto first = platform::ProgramIcon::load("program-files-test");
    fs::remove(beside);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->toolType("ACCOUNT"), "beside");

    // A folder in the settings file's place is no settings file.
    fs::remove(work.path() + "/config/Quillon/quillon.conf");
    fs::create_directory(work.path() + "/config/Quillon/quillon.conf");
    EXPECT_EQ(platform::ProgramIcon::load("program-files-test"), nullptr);
}

TEST_F(ProgramFiles, AKeysFileInTheWorkingDirectoryWinsWhateverItIs) {
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder" : "a file");
        if (folder) {
            fs::create_directory("keys.dat");
        } else {
            std::ofstream("keys.dat") << "ann k s\n";
        }
        EXPECT_EQ(platform::accountFile(), "keys.dat");
        EXPECT_FALSE(fs::exists(home + "/.local")) << "nothing made in the user's folders";
        fs::remove("keys.dat");
    }
}

TEST_F(ProgramFiles, OtherwiseTheUsersDataFolderIsMadeForItOwnerOnly) {
    const mode_t umaskBefore = ::umask(022);
    const mode_t homeMode = modeOf(home);
    EXPECT_EQ(platform::accountFile(), home + "/.local/share/Quillon/keys.dat");
    for (const char* folder : {"/.local", "/.local/share", "/.local/share/Quillon"}) {
        EXPECT_EQ(modeOf(home + folder), 0700u) << folder;
    }
    EXPECT_EQ(modeOf(home), homeMode) << "a folder that was there stays as it was";

    data.set((work.path() + "/data/").c_str());
    EXPECT_EQ(platform::accountFile(), work.path() + "/data//Quillon/keys.dat");
    EXPECT_EQ(modeOf(work.path() + "/data/Quillon"), 0700u);
    ::umask(umaskBefore);
}

TEST_F(ProgramFiles, AFolderThatCannotBeMadeStillNamesTheFile) {
    std::ofstream(work.path() + "/blocked") << "a file where a folder should be";
    data.set((work.path() + "/blocked").c_str());
    EXPECT_EQ(platform::accountFile(), work.path() + "/blocked/Quillon/keys.dat");
}

}  // namespace
