#include "platform/temp_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/scoped_environment.h"
#include "tests/support/scoped_temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A temporary directory of the test's own in TMPDIR, with the variable put back afterwards.
class TemporaryFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // ctest runs the tests side by side: each has a directory of its own.
        base = m_base.path();
        ASSERT_FALSE(base.empty());
        m_tmpdir = std::make_unique<ScopedEnvironmentVariable>("TMPDIR", (base + "/").c_str());
        folder = base + "/quillon-" + std::to_string(geteuid());
    }
    void TearDown() override { m_tmpdir.reset(); }

    std::string base;
    std::string folder;

private:
    ScopedTempDir m_base{"quillon-tmpdir"};
    std::unique_ptr<ScopedEnvironmentVariable> m_tmpdir;
};

TEST_F(TemporaryFolder, PrefixNamesTheProgramsPrivateFolder) {
    EXPECT_EQ(platform::systemPath("t:thumb_x.jpg"), folder + "/thumb_x.jpg");
    EXPECT_EQ(platform::systemPath("T:big.png"), folder + "/big.png");
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(TemporaryFolder, OtherNamesStandAsTheyAre) {
    for (const char* name :
         {"Work:cachethumb_x.jpg", "/var/cache/q/x.jpg", "cache/x.jpg", "t", "at:x", ""}) {
        EXPECT_EQ(platform::systemPath(name), name);
    }
}

TEST_F(TemporaryFolder, FolderOthersCanWriteToIsNotUsed) {
    fs::create_directory(folder);
    chmod(folder.c_str(), 0777);
    EXPECT_EQ(platform::systemPath("t:x.jpg"), "");
}

TEST_F(TemporaryFolder, LinkInPlaceOfTheFolderIsNotFollowed) {
    const std::string elsewhere = base + "/elsewhere";
    fs::create_directory(elsewhere);
    chmod(elsewhere.c_str(), 0700);
    fs::create_directory_symlink(elsewhere, folder);
    EXPECT_EQ(platform::systemPath("t:x.jpg"), "");
}

}  // namespace
