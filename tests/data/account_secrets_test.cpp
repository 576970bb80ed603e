/*
 * Tests how account token secrets move between the keys.dat text file and a keyring reached
 * through a swappable SecretKeeper. MemoryKeyring supplies store and read callbacks whose failures
 * each case switches on. The fixture installs the keyring with setSecretKeeper, writes the file,
 * then runs load, moveSecrets and save in the order start-up does. Each line of the file holds a
 * name, a token key and a secret, and a secret kept in the keyring is written as a mark. Its
 * keyring entry is the name and token key joined by one space. Notices come from
 * takeKeyringNotice, and reading one clears it.
 */
#include "data/account_secrets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "data/secret_keeper.h"
#include "data/user_container.h"
#include "tests/support/log_recorder.h"
#include "tests/support/scoped_temp_dir.h"

namespace {

// takeKeyringNotice results are compared against these texts whole, so the wording in
// account_secrets and here must match.
constexpr const char* kNoKeyring = "No keyring available: token secrets stay in keys.dat";
constexpr const char* kSecretMissing = "A token secret is not in the keyring: sign that account in";

using Account = std::tuple<std::string, std::string, std::string, bool>;

// Flattens the container into tuples so a whole set of accounts, secretInKeyring flag included,
// compares in one EXPECT_EQ.
std::vector<Account> accounts(const UserContainer& users) {
    std::vector<Account> all;
    for (const auto& [name, keys] : users) {
        all.emplace_back(name, keys.tokenKey, keys.tokenSecret, keys.secretInKeyring);
    }
    return all;
}

// A keyring in memory: what the account store does with the secret keeper, apart from any
// desktop. The real keyring is the platform's, tested against a Secret Service.
struct MemoryKeyring {
    std::map<std::string, std::string> kept;
    bool stores = true;
    // Store calls are counted from 0: a value of 0 refuses every store, and 1 lets the first
    // through and refuses the rest, as the "refuses the second" case relies on.
    int refuseFromStore = -1;  // the number of the first store refused; -1 none
    // answers false fails store and read alike, while refuseFromStore touches only store.
    bool answers = true;       // false: locked, every call fails
    // Counts refused calls too, because the call number is taken before the check; tests use it to
    // see that storing stops after a refusal.
    int storeCalls = 0;
    int readCalls = 0;

    SecretKeeper keeper() {
        SecretKeeper keeper;
        // With stores false, keeper.store stays empty, which gives a keeper that can only read.
        if (stores) {
            keeper.store = [this](const std::string& entry, const std::string& secret) {
                const int call = storeCalls++;
                if (!answers || (refuseFromStore >= 0 && call >= refuseFromStore)) {
                    return false;
                }
                kept[entry] = secret;
                return true;
            };
        }
        // A read fails on a missing entry or a keyring that does not answer; on success the secret
        // is written through the out parameter.
        keeper.read = [this](const std::string& entry, std::string& secret) {
            ++readCalls;
            const auto found = kept.find(entry);
            if (!answers || found == kept.end()) {
                return false;
            }
            secret = found->second;
            return true;
        };
        return keeper;
    }
};

class AccountSecrets : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test reads and writes keys inside this folder, so a folder that could not be made
        // stops the test here.
        ASSERT_FALSE(folder.path().empty());
        keys = folder.file("keys.dat");
    }
    // Putting back an empty SecretKeeper keeps this test's keyring callbacks from reaching the
    // next test.
    void TearDown() override { setSecretKeeper(SecretKeeper{}); }

    void use(MemoryKeyring& keyring) { setSecretKeeper(keyring.keeper()); }
    void write(const std::string& contents) const {
        // Binary mode keeps the "\n" endings byte for byte, so the read comparisons match on any
        // platform.
        std::ofstream(keys, std::ios::binary) << contents;
    }
    std::string read() const {
        std::ifstream in(keys, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // What start-up does with the file: load, move the secrets, save when one moved.
    UserContainer loadAndMove() {
        UserContainer users;
        EXPECT_TRUE(users.load(keys));
        // Save only when moveSecrets reports a move, so a run that moved nothing leaves the file
        // as it was.
        if (moveSecrets(users)) {
            EXPECT_TRUE(users.save(keys));
        }
        return users;
    }

    ScopedTempDir folder{"quillon-secrets"};
    std::string keys;
};

TEST_F(AccountSecrets, PlainSecretsMoveIntoTheKeyringOnceAndComeBackFromIt) {
    MemoryKeyring keyring;
    use(keyring);
    write("alice k1 s1\nbob k2 s2\n");
    UserContainer users = loadAndMove();
    EXPECT_EQ(read(), "alice k1 (keyring)\nbob k2 (keyring)\n");
    EXPECT_EQ(keyring.kept,
              (std::map<std::string, std::string>{{"alice k1", "s1"}, {"bob k2", "s2"}}));
    EXPECT_EQ(accounts(users),
              (std::vector<Account>{{"alice", "k1", "s1", true}, {"bob", "k2", "s2", true}}));

    // The next start reads the secrets from the keyring and moves nothing again.
    keyring.storeCalls = 0;
    UserContainer again;
    ASSERT_TRUE(again.load(keys));
    // The second load finds only marks, so there is nothing to move: storeCalls stays 0 and the
    // secrets come back through read.
    EXPECT_FALSE(moveSecrets(again));
    EXPECT_EQ(keyring.storeCalls, 0);
    EXPECT_EQ(accounts(again), accounts(users));
    // A keyring that took every secret leaves no notice.
    EXPECT_EQ(takeKeyringNotice(), "");
}

TEST_F(AccountSecrets, AKeyringThatRefusesLeavesTheRestInTheFileAndIsAskedNoMore) {
    struct Case {
        const char* what;
        int refuseFromStore;
        bool answers;
        std::string file;
        int storeCalls;
    };
    // Locked and refuses-the-first each stop after one failed store; refuses-the-second stores
    // alice, fails on bob, then asks no more, so carol stays plain and storeCalls is 2.
    const Case cases[] = {
        {"locked", -1, false, "alice k1 s1\nbob k2 s2\ncarol k3 s3\n", 1},
        {"refuses the first", 0, true, "alice k1 s1\nbob k2 s2\ncarol k3 s3\n", 1},
        {"refuses the second", 1, true, "alice k1 (keyring)\nbob k2 s2\ncarol k3 s3\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryKeyring keyring;
        keyring.refuseFromStore = c.refuseFromStore;
        keyring.answers = c.answers;
        use(keyring);
        write("alice k1 s1\nbob k2 s2\ncarol k3 s3\n");
        UserContainer users = loadAndMove();
        EXPECT_EQ(read(), c.file);
        EXPECT_EQ(keyring.storeCalls, c.storeCalls);
        // A new account later in the same run is not offered to the keyring again.
        storeAccount(users, "dave", "k4", "s4");
        // storeCalls unchanged shows the refusal is remembered for the rest of the run, so dave's
        // secret is written to the file as plain text.
        EXPECT_EQ(keyring.storeCalls, c.storeCalls);
        ASSERT_TRUE(users.save(keys));
        EXPECT_NE(read().find("dave k4 s4\n"), std::string::npos);
        // Any refusal gives the no-keyring notice, and taking it once clears it.
        EXPECT_EQ(takeKeyringNotice(), kNoKeyring);
        EXPECT_EQ(takeKeyringNotice(), "") << "the notice comes once";
    }
}

TEST_F(AccountSecrets, WithAKeeperThatOnlyReadsTheSecretsComeBackIntoTheFile) {
    MemoryKeyring keyring;
    keyring.stores = false;
    keyring.kept = {{"alice k1", "s1"}};
    use(keyring);
    write("alice k1 (keyring)\nbob k2 s2\n");
    UserContainer users = loadAndMove();
    // Without a store callback, alice's mark is read back from the keyring and written as plain
    // text, and every account's flag ends false.
    EXPECT_EQ(read(), "alice k1 s1\nbob k2 s2\n");
    EXPECT_EQ(accounts(users),
              (std::vector<Account>{{"alice", "k1", "s1", false}, {"bob", "k2", "s2", false}}));
}

TEST_F(AccountSecrets, ASecretTheKeyringDoesNotGiveKeepsItsRecordAsItWas) {
    struct Case {
        const char* what;
        bool keeper;
        bool answers;
    };
    for (const Case& c : {Case{"entry missing", true, true}, Case{"locked", true, false},
                          Case{"no keeper", false, true}}) {
        SCOPED_TRACE(c.what);
        MemoryKeyring keyring;
        keyring.answers = c.answers;
        // Only bob has an entry; alice's mark finds nothing in every case, and bob's is read only
        // when the keeper answers.
        keyring.kept = {{"bob k2", "s2"}};
        setSecretKeeper(c.keeper ? keyring.keeper() : SecretKeeper{});
        const std::string file = "alice k1 (keyring)\nbob k2 (keyring)\ncarol k3 s3\n";
        write(file);
        UserContainer users = loadAndMove();
        const UserKeys* alice = users.findUser("alice");
        ASSERT_NE(alice, nullptr);
        EXPECT_EQ(alice->tokenSecret, "") << "no secret, so the account signs in again";
        // The flag stays true, so on save alice's record keeps its mark rather than being written
        // with an empty secret.
        EXPECT_TRUE(alice->secretInKeyring);
        ASSERT_TRUE(users.save(keys));
        // Only a keeper that answers moves carol's secret and rewrites the file; a locked or
        // absent keeper leaves the file byte for byte as it was, marks included.
        const std::string expected =
            c.keeper && c.answers ? "alice k1 (keyring)\nbob k2 (keyring)\ncarol k3 (keyring)\n"
                                  : file;
        EXPECT_EQ(read(), expected);
        EXPECT_EQ(takeKeyringNotice(), kSecretMissing);
    }
}

TEST_F(AccountSecrets, ANewAccountsSecretGoesToTheKeyringUnderItsNameAndTokenKey) {
    MemoryKeyring keyring;
    use(keyring);
    UserContainer users;
    storeAccount(users, "alice", "k1", "s1");
    // Signed in again: a new token pair, under an entry of its own.
    storeAccount(users, "alice", "k9", "s9");
    ASSERT_TRUE(users.save(keys));
    // The file keeps only the latest token pair for alice, while the old entry stays in the
    // keyring beside the new one.
    EXPECT_EQ(read(), "alice k9 (keyring)\n");
    EXPECT_EQ(keyring.kept,
              (std::map<std::string, std::string>{{"alice k1", "s1"}, {"alice k9", "s9"}}));
}

TEST_F(AccountSecrets, AMarkCopiedAsASecretIsNeverStoredAsOne) {
    MemoryKeyring keyring;
    use(keyring);
    UserContainer users;
    // Given the mark itself as a secret, moveSecrets moves nothing, so the mark text is never
    // stored in the keyring.
    users.storeUser("alice", "k1", std::string(kSecretInKeyring));
    EXPECT_FALSE(moveSecrets(users));
    EXPECT_TRUE(keyring.kept.empty());
}

TEST_F(AccountSecrets, AMoveCutShortBeforeTheFileIsWrittenLosesNothing) {
    MemoryKeyring keyring;
    use(keyring);
    write("alice k1 s1\nbob k2 s2\n");
    {
        UserContainer users;
        ASSERT_TRUE(users.load(keys));
        // The move changed only memory and the keyring; the block closes without a save.
        ASSERT_TRUE(moveSecrets(users));
        // The program ends here: the keyring holds the secrets, the file is the old one.
    }
    EXPECT_EQ(read(), "alice k1 s1\nbob k2 s2\n");
    // The next start finds the plain secrets again, stores them under the same entries and now
    // writes the marks, so nothing is lost.
    UserContainer users = loadAndMove();
    EXPECT_EQ(read(), "alice k1 (keyring)\nbob k2 (keyring)\n");
    EXPECT_EQ(accounts(users),
              (std::vector<Account>{{"alice", "k1", "s1", true}, {"bob", "k2", "s2", true}}));
}

TEST_F(AccountSecrets, TheLogNamesAccountsButNoTokenKeyOrSecret) {
    MemoryKeyring keyring;
    // With refuseFromStore 1, alice moves and bob is refused; carol's mark reads back, and dave's
    // finds no entry, so each log line below has its source.
    keyring.refuseFromStore = 1;
    keyring.kept = {{"carol key-carol", "secret-carol"}};
    use(keyring);
    write(
        "alice key-alice secret-alice\nbob key-bob secret-bob\ncarol key-carol (keyring)\n"
        "dave key-dave (keyring)\n");
    LogRecorder log(LogRecorder::Scope::EveryLine);
    loadAndMove();
    const std::string text = log.text();
    EXPECT_NE(text.find("Secret moved to the keyring (alice)"), std::string::npos) << text;
    EXPECT_NE(text.find("Keyring refused the secret (bob)"), std::string::npos) << text;
    EXPECT_NE(text.find("Secret not in the keyring (dave)"), std::string::npos) << text;
    // Every key and secret in the file begins "key-" or "secret-", so finding neither prefix shows
    // no token value reached the log.
    EXPECT_EQ(text.find("key-"), std::string::npos) << text;
    EXPECT_EQ(text.find("secret-"), std::string::npos) << text;
}

}  // namespace

namespace {

// Two copies of the program share the file: each save merges what the other wrote, and a
// secret the other moved into the keyring is read from there, never taken for the mark.
TEST_F(AccountSecrets, ASaveMergesAnotherCopysKeyringRecordsWithTheirSecrets) {
    MemoryKeyring keyring;
    use(keyring);
    write("alice k1 s1\n");
    UserContainer mine;
    // This copy loads while alice's secret is still plain in the file.
    ASSERT_TRUE(mine.load(keys));

    // Another copy signs bob in and moves alice's secret, while this one still runs.
    UserContainer other = loadAndMove();
    storeAccount(other, "bob", "k2", "s2");
    ASSERT_TRUE(other.save(keys));
    // The other copy has moved alice's secret and added bob, both as marks.
    ASSERT_EQ(read(), "alice k1 (keyring)\nbob k2 (keyring)\n");

    storeAccount(mine, "carol", "k3", "s3");
    // This save merges the file: alice and bob are taken as keyring records whose secrets are read
    // from the keyring, not as the mark text, and carol's new secret is moved too.
    ASSERT_TRUE(mine.save(keys));
    EXPECT_EQ(read(), "alice k1 (keyring)\nbob k2 (keyring)\ncarol k3 (keyring)\n");
    EXPECT_EQ(accounts(mine), (std::vector<Account>{{"alice", "k1", "s1", true},
                                                    {"bob", "k2", "s2", true},
                                                    {"carol", "k3", "s3", true}}));

    // A save that finds the file as this copy knows it asks the keyring for nothing.
    keyring.readCalls = 0;
    storeAccount(mine, "dave", "k4", "s4");
    ASSERT_TRUE(mine.save(keys));
    // The file is as this copy last wrote it, so the save needs no keyring read.
    EXPECT_EQ(keyring.readCalls, 0);
}

}  // namespace
