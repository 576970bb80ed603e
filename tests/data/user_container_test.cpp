/*
 * Tests UserContainer, which holds account names with a token key and secret, loads them from a
 * whitespace-separated file and saves them back. The fixture gives each test a temporary folder
 * and a keys.dat path in it, with helpers to write and read that file and to list the folder.
 * Saving is checked as a locked read-merge-write. It waits on a lock file beside the data file,
 * merges what another copy wrote, and replaces the file through a temporary that is removed on
 * failure, ending with mode 0600. Loading also clears leftover temporaries.
 */
#include "data/user_container.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/support/file_size_limit.h"
#include "tests/support/log_recorder.h"
#include "tests/support/scoped_temp_dir.h"

namespace fs = std::filesystem;

namespace {

using Account = std::tuple<std::string, std::string, std::string>;

// Lists entries in the container's own iteration order, which the expectations show to be
// byte-wise name order, so "Alice" comes before "alice".
std::vector<Account> accounts(const UserContainer& users) {
    std::vector<Account> all;
    for (const auto& [name, keys] : users) {
        all.emplace_back(name, keys.tokenKey, keys.tokenSecret);
    }
    return all;
}

class UserContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stops the test before anything is written relative to an empty folder path.
        ASSERT_FALSE(folder.path().empty());
        dir = folder.path();
        keys = folder.file("keys.dat");
    }

    void write(const std::string& contents) const {
        std::ofstream(keys, std::ios::binary) << contents;
    }
    std::string read() const {
        std::ifstream in(keys, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // In name order.
    std::vector<std::string> filesInDir() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // The file and the lock file beside it, which stays.
    const std::vector<std::string> fileAndLock = {"keys.dat", "keys.dat.lock"};

    ScopedTempDir folder{"quillon-accounts"};
    std::string dir;
    std::string keys;
};

TEST_F(UserContainerTest, AnyWhiteSpaceLayoutLoadsTheSameAccounts) {
    const std::vector<Account> aliceAndBob = {{"alice", "k1", "s1"}, {"bob", "k2", "s2"}};
    struct Case {
        const char* what;
        std::string file;
        std::vector<Account> expected;
    };
    // Words are split on any white space and taken three at a time as name, key and secret, with
    // no regard to lines. For example, "alice k1\nbob k2 s2" groups as alice/k1/bob, and the
    // leftover "k2 s2" is an incomplete record that is dropped. Zero and high bytes are ordinary
    // word characters, so in the binary case the trailing zero byte joins "z" into a fourth word,
    // which is dropped.
    const Case cases[] = {
        {"canonical", "alice k1 s1\nbob k2 s2\n", aliceAndBob},
        {"reverse order", "bob k2 s2\nalice k1 s1\n", aliceAndBob},
        {"one line", "alice k1 s1 bob k2 s2", aliceAndBob},
        {"one field per line", "alice\nk1\ns1\nbob\nk2\ns2\n", aliceAndBob},
        {"carriage returns", "alice k1 s1\r\nbob k2 s2\r\n", aliceAndBob},
        {"mixed white space", "\t alice\vk1\f s1 \n\n\r bob \t k2 s2", aliceAndBob},
        {"later record wins", "alice old old\nbob k2 s2\nalice k1 s1\n", aliceAndBob},
        {"trailing partial record", "alice k1 s1\nbob k2\n", {{"alice", "k1", "s1"}}},
        {"missing word shifts the rest", "alice k1\nbob k2 s2\n", {{"alice", "k1", "bob"}}},
        {"extra word shifts the rest",
         "alice k1 s1 extra\nbob k2 s2\n",
         {{"alice", "k1", "s1"}, {"extra", "bob", "k2"}}},
        {"empty", "", {}},
        {"only white space", " \n\r\n\t", {}},
        {"binary junk",
         std::string("\x00\x01\xff\xfe a\x80 \x7f\n\x00", 11) + "z",
         {{std::string("\x00\x01\xff\xfe", 4), "a\x80", "\x7f"}}},
        {"case-sensitive names",
         "alice k1 s1\nAlice K1 S1\n",
         {{"Alice", "K1", "S1"}, {"alice", "k1", "s1"}}},
    };
    for (const Case& c : cases) {
        write(c.file);
        UserContainer users;
        EXPECT_TRUE(users.load(keys)) << c.what;
        EXPECT_EQ(accounts(users), c.expected) << c.what;
    }
}

TEST_F(UserContainerTest, LongWordsAreKeptWhole) {
    const std::string longName(300, 'n');
    // A 10 MiB key checks that loading imposes no limit on word length.
    const std::string hugeKey(10 << 20, 'k');
    write(longName + " " + hugeKey + " secret\nbob k2 s2\n");
    UserContainer users;
    EXPECT_TRUE(users.load(keys));
    const std::vector<Account> expected = {{"bob", "k2", "s2"}, {longName, hugeKey, "secret"}};
    EXPECT_EQ(accounts(users), expected);
}

// Loading merges into what is held: a name in the file replaces the held pair, and names absent
// from the file stay.
TEST_F(UserContainerTest, LoadAddsToWhatIsHeld) {
    UserContainer users;
    users.storeUser("alice", "old", "old");
    users.storeUser("carol", "k3", "s3");
    write("alice k1 s1\nbob k2 s2\n");
    EXPECT_TRUE(users.load(keys));
    const std::vector<Account> expected = {
        {"alice", "k1", "s1"}, {"bob", "k2", "s2"}, {"carol", "k3", "s3"}};
    EXPECT_EQ(accounts(users), expected);
}

TEST_F(UserContainerTest, UnreadableFileLoadsNothing) {
    fs::create_directory(dir + "/folder");
    // Both a missing file and a directory in its place must fail without touching the entries
    // already held.
    for (const std::string& file : {keys, dir + "/folder"}) {
        LogRecorder log(LogRecorder::Scope::EveryLine);
        UserContainer users;
        users.storeUser("alice", "k1", "s1");
        EXPECT_FALSE(users.load(file)) << file;
        EXPECT_EQ(accounts(users), (std::vector<Account>{{"alice", "k1", "s1"}}));
        EXPECT_TRUE(log.showedUser("UserContainer: Loading user... (" + file + ")"));
        EXPECT_TRUE(log.wroteQuietly("UserContainer: Error loading users ()"));
    }
}

TEST_F(UserContainerTest, LogNamesAccountsButNeverTokens) {
    write("alice key-alice secret-alice\nbob key-bob secret-bob\n");
    UserContainer users;
    LogRecorder log(LogRecorder::Scope::EveryLine);
    ASSERT_TRUE(users.load(keys));
    // carol has an empty secret, so saving skips her and logs only the name.
    users.storeUser("carol", "key-carol", "");
    ASSERT_TRUE(users.save(keys));
    const std::vector<std::string> expected = {
        "UserContainer: Loading user... (" + keys + ")",
        "UserContainer: Loaded (alice)",
        "UserContainer: Loaded (bob)",
        "UserContainer: Loading user done ()",
        "UserContainer: Saving user... (" + keys + ")",
        "UserContainer::save: Skipping (carol)",
        "UserContainer: Saving user done ()",
    };
    EXPECT_EQ(log.lines(), expected);
    // Only the two start lines reach the user; the per-account lines go to the quiet log alone.
    EXPECT_EQ(log.userLines(), (std::vector<std::string>{expected[0], expected[4]}));
}

TEST_F(UserContainerTest, SaveWritesCompleteEntriesInNameOrder) {
    UserContainer users;
    users.storeUser("bob", "k2", "s2");
    users.storeUser("alice", "k1", "s1");
    users.storeUser("Alice", "K1", "S1");
    users.storeUser("carol", "k3", "");
    users.storeUser("dave", "", "s4");
    users.storeUser("", "k5", "s5");
    // Only entries whose name, key and secret are all non-empty are written, one per line in
    // byte-wise name order.
    ASSERT_TRUE(users.save(keys));
    EXPECT_EQ(read(), "Alice K1 S1\nalice k1 s1\nbob k2 s2\n");
    // Entries left out of the file stay in the container.
    EXPECT_NE(users.findUser("carol"), nullptr);

    UserContainer reloaded;
    ASSERT_TRUE(reloaded.load(keys));
    EXPECT_EQ(
        accounts(reloaded),
        (std::vector<Account>{{"Alice", "K1", "S1"}, {"alice", "k1", "s1"}, {"bob", "k2", "s2"}}));
}

TEST_F(UserContainerTest, EmptyContainerSavesTheFileAsItIs) {
    ASSERT_TRUE(UserContainer().save(keys));
    EXPECT_EQ(read(), "");
    // An account another copy stored stays.
    write("alice k1 s1\n");
    // Saving merges the file's accounts with the held ones, so holding nothing writes the file
    // back unchanged.
    ASSERT_TRUE(UserContainer().save(keys));
    EXPECT_EQ(read(), "alice k1 s1\n");
}

// Two copies of the program read the file at start; each then signs an account in and
// saves. Neither loses what the other stored.
TEST_F(UserContainerTest, TwoCopiesKeepEachOthersAccounts) {
    write("ann k1 s1\n");
    UserContainer first;
    UserContainer second;
    // Both copies load the same starting file. Each later save re-reads the file under the lock,
    // so accounts the other copy stored in between are merged in and also become visible in the
    // saving container.
    ASSERT_TRUE(first.load(keys));
    ASSERT_TRUE(second.load(keys));

    first.storeUser("bob", "k2", "s2");
    ASSERT_TRUE(first.save(keys));
    second.storeUser("chloe", "k3", "s3");
    ASSERT_TRUE(second.save(keys));
    EXPECT_EQ(read(), "ann k1 s1\nbob k2 s2\nchloe k3 s3\n");
    // The second copy now offers the first one's account as well.
    EXPECT_NE(second.findUser("bob"), nullptr);

    // ann signed in again in the first copy: the second keeps her new pair when it saves.
    first.storeUser("ann", "k1-new", "s1-new");
    ASSERT_TRUE(first.save(keys));
    second.storeUser("dave", "k4", "s4");
    // The second copy never stored ann itself, so the file's newer pair replaces the one it loaded
    // at start instead of being overwritten by it.
    ASSERT_TRUE(second.save(keys));
    EXPECT_EQ(read(), "ann k1-new s1-new\nbob k2 s2\nchloe k3 s3\ndave k4 s4\n");
    ASSERT_NE(second.findUser("ann"), nullptr);
    EXPECT_EQ(second.findUser("ann")->tokenKey, "k1-new");

    // And what a copy signed in itself wins over the file's older pair.
    second.storeUser("bob", "k2-new", "s2-new");
    ASSERT_TRUE(second.save(keys));
    EXPECT_EQ(read(), "ann k1-new s1-new\nbob k2-new s2-new\nchloe k3 s3\ndave k4 s4\n");
    // No temporary file is left beside the data and lock files.
    EXPECT_EQ(filesInDir(), fileAndLock);
}

// Whether a process waits for a lock on the file with this inode (/proc/locks marks waiting
// requests with "->").
bool someoneWaitsForLock(ino_t inode) {
    // If /proc/locks cannot be read, no line matches and the answer is false.
    std::ifstream locks("/proc/locks");
    // The leading colon and trailing space tie the match to the whole inode field, so inode 12
    // does not match inode 123.
    const std::string mark = ":" + std::to_string(inode) + " ";
    for (std::string line; std::getline(locks, line);) {
        if (line.find("->") != std::string::npos && line.find(mark) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST_F(UserContainerTest, SaveWaitsWhileAnotherCopyChangesTheFile) {
    write("ann k1 s1\n");
    UserContainer users;
    ASSERT_TRUE(users.load(keys));
    users.storeUser("chloe", "k3", "s3");

    // Another copy holds the lock while it reads, merges and writes.
    const int other = ::open((keys + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    struct stat lockFile {};
    ASSERT_EQ(::fstat(other, &lockFile), 0);

    std::atomic<bool> saved{false};
    std::thread saving([&] {
        EXPECT_TRUE(users.save(keys));
        saved = true;
    });
    // Spins until the saving thread has either finished, which is the failure, or shows up in
    // /proc/locks as waiting on the lock file.
    while (!saved && !someoneWaitsForLock(lockFile.st_ino)) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(saved) << "the save went ahead while another copy held the lock";
    // Written while the lock is held, as the other copy's finished write. The save must read this
    // only after the lock is released, so bob appears in the result.
    write("ann k1 s1\nbob k2 s2\n");
    ::close(other);
    saving.join();
    EXPECT_EQ(read(), "ann k1 s1\nbob k2 s2\nchloe k3 s3\n");
}

TEST_F(UserContainerTest, SavedFileIsPrivateWhateverTheUmask) {
    // The file starts at 0644 and must end at 0600 under each mask. A mask of 0277 would turn a
    // 0600 creation mode into 0400, so the mode has to be set explicitly rather than left to file
    // creation.
    for (const mode_t mask : {0000, 0022, 0277}) {
        write("old contents\n");
        ::chmod(keys.c_str(), 0644);
        const mode_t oldMask = ::umask(mask);
        UserContainer users;
        users.storeUser("alice", "k1", "s1");
        const bool saved = users.save(keys);
        ::umask(oldMask);
        ASSERT_TRUE(saved);
        struct stat info {};
        ASSERT_EQ(::stat(keys.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u) << "umask " << std::oct << mask;
        EXPECT_EQ(filesInDir(), fileAndLock);
    }
}

TEST_F(UserContainerTest, UnwritableDirectoryIsReportedAndCreatesNothing) {
    LogRecorder log(LogRecorder::Scope::EveryLine);
    UserContainer users;
    users.storeUser("alice", "k1", "s1");
    // The lock file would sit in the missing folder too, so nothing may appear in the test folder,
    // and no done line may follow the error.
    EXPECT_FALSE(users.save(dir + "/missing/keys.dat"));
    EXPECT_TRUE(log.showedUser("UserContainer: Error saving user ()"));
    EXPECT_FALSE(log.wrote("UserContainer: Saving user done ()"));
    EXPECT_TRUE(filesInDir().empty());
}

TEST_F(UserContainerTest, FailedRenameLeavesNoTemporaryFile) {
    fs::create_directory(keys);  // a directory where the file should be
    UserContainer users;
    users.storeUser("alice", "k1", "s1");
    // The rename onto a directory fails after the lock file was made. The lock stays, the
    // temporary is removed and the directory survives.
    EXPECT_FALSE(users.save(keys));
    EXPECT_EQ(filesInDir(), fileAndLock);
    EXPECT_TRUE(fs::is_directory(keys));
}

TEST_F(UserContainerTest, FullDiskKeepsTheOldFile) {
    const std::string old = "alice k1 s1\n";
    write(old);
    UserContainer users;
    ASSERT_TRUE(users.load(keys));
    // A 64 KiB key cannot fit within the 1024-byte limit set below, so writing the temporary fails
    // partway.
    users.storeUser("bob", std::string(64 * 1024, 'k'), "s2");
    LogRecorder log(LogRecorder::Scope::EveryLine);
    {
        FileSizeLimit limit(1024);
        EXPECT_FALSE(users.save(keys));
    }
    EXPECT_TRUE(log.showedUser("UserContainer: Error saving user ()"));
    EXPECT_EQ(read(), old);
    EXPECT_EQ(filesInDir(), fileAndLock);
    // The account stays for this run.
    EXPECT_NE(users.findUser("bob"), nullptr);
}

TEST_F(UserContainerTest, SaveKilledHalfWayLeavesATemporaryFileThatTheNextLoadRemoves) {
    const std::string old = "alice k1 s1\n";
    write(old);
    // The save runs in a child so that the signal ends only the child.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Killed by SIGXFSZ as the secrets are written, as by a crash during the save.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // 16 bytes is less than the 4096-byte key, so writing the secrets goes past the limit.
        limit.rlim_cur = 16;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        UserContainer users;
        users.storeUser("bob", std::string(4096, 'k'), "secret-of-bob");
        // If the save survives, _exit ends the child without running the test framework's
        // handlers, and the parent's WIFSIGNALED check then fails.
        users.save(keys);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(filesInDir().size(), 3u) << "the file, its lock file and the unfinished save";

    UserContainer users;
    // Loading removes the unfinished temporary, and the data file keeps its old contents.
    EXPECT_TRUE(users.load(keys));
    EXPECT_EQ(filesInDir(), fileAndLock);
    EXPECT_EQ(read(), old);
}

TEST_F(UserContainerTest, LoadAndSaveRemoveOnlyTheStoresOwnTemporaryFiles) {
    // Only keys.dat.part- followed by exactly six letters or digits counts as this store's
    // temporary. Suffixes of zero, three or seven characters, another file's prefix and other name
    // forms are all kept.
    const std::vector<std::string> others = {
        "keys.dat.backup",       "keys.dat.part-",        "keys.dat.part-abc",
        "keys.dat.part-abcdefg", "other.dat.part-abcdef", "keys.dat.XXXXXX",
    };
    for (bool saving : {false, true}) {
        SCOPED_TRACE(saving ? "save" : "load");
        write("alice k1 s1\n");
        for (const std::string& name : others) {
            std::ofstream(dir + "/" + name) << "kept";
        }
        std::ofstream(dir + "/keys.dat.part-Ab12Cd") << "alice k1 s1\nbob k2 s2\n";
        std::ofstream(dir + "/keys.dat.part-000000") << "";
        // A link with the temporary name is left alone, and so is what it points to.
        fs::create_symlink(dir + "/keys.dat.backup", dir + "/keys.dat.part-linked");

        UserContainer users;
        LogRecorder log(LogRecorder::Scope::EveryLine);
        // Load and save both clean up temporaries and both create the lock file, as the shared
        // expected list shows.
        EXPECT_TRUE(saving ? users.save(keys) : users.load(keys));
        EXPECT_TRUE(
            log.wroteQuietly("UserContainer: Removed unfinished save (keys.dat.part-Ab12Cd)"));

        std::vector<std::string> expected = others;
        expected.push_back("keys.dat");
        expected.push_back("keys.dat.lock");
        // The link's name fits the six-character form, so it is kept for being a link, not for its
        // name.
        expected.push_back("keys.dat.part-linked");
        std::vector<std::string> left = filesInDir();
        std::sort(expected.begin(), expected.end());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, expected);
        // Empties the folder so the second pass starts clean; create_symlink would otherwise throw
        // on the existing link.
        for (const auto& entry : fs::directory_iterator(dir)) {
            fs::remove(entry.path());
        }
    }
}

// getUsers replaces the vector's contents rather than appending to them, and logs one line per
// entry.
TEST(UserContainer, GetUsersListsNamesInOrderAndReplacesTheList) {
    UserContainer users;
    std::vector<const char*> names = {"stale"};
    users.getUsers(names);
    EXPECT_TRUE(names.empty());

    users.storeUser("bob", "k2", "s2");
    users.storeUser("alice", "k1", "s1");
    users.storeUser("Alice", "K1", "S1");
    LogRecorder log(LogRecorder::Scope::EveryLine);
    users.getUsers(names);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_STREQ(names[0], "Alice");
    EXPECT_STREQ(names[1], "alice");
    EXPECT_STREQ(names[2], "bob");
    EXPECT_EQ(log.lines(), std::vector<std::string>(3, "UserContainer::getUsers: loop ()"));
}

TEST(UserContainer, LookUpIsExactAndStoreReplacesThePair) {
    UserContainer users;
    users.storeUser("alice", "k1", "s1");
    // Look-up matches the whole name, case included, never a prefix.
    EXPECT_EQ(users.findUser("Alice"), nullptr);
    EXPECT_EQ(users.findUser("alic"), nullptr);
    // Storing an existing name replaces its pair instead of adding a second entry.
    users.storeUser("alice", "k2", "s2");
    const UserKeys* found = users.findUser("alice");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->tokenKey, "k2");
    EXPECT_EQ(found->tokenSecret, "s2");
    EXPECT_EQ(accounts(users).size(), 1u);
}

}  // namespace
