#include "platform/keyring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/private_keyring.h"
#include "tests/support/scoped_environment.h"

namespace {

// Whether this process has reached a Secret Service already: its session bus then stays the
// one it first had (see PrivateKeyring).
bool g_busUsed = false;
bool g_keyringLocked = false;

// The desktop's keyring as a real Secret Service: gnome-keyring on a bus of its own, one for
// the whole test program. The tests run in their order of declaration: the one that locks
// the keyring comes last.
class Keyring : public ::testing::Test {
protected:
    void SetUp() override {
        if (g_keyringLocked) {
            GTEST_SKIP() << "an earlier test of this program locked the keyring";
        }
        PrivateKeyring& keyring = PrivateKeyring::forTheWholeProgram();
        ASSERT_TRUE(keyring.started()) << keyring.startError();
        keyring.useInThisProcess();
        g_busUsed = true;
    }
    static PrivateKeyring& keyring() { return PrivateKeyring::forTheWholeProgram(); }
};

TEST_F(Keyring, KeepsAnySecretUnderAnyEntry) {
    struct Case {
        const char* what;
        std::string entry;
        std::string secret;
    };
    const Case cases[] = {
        {"a token secret", "ann 1234-abcd", "Zq0xW9vUe1c2Rk3Lm4Np5Bo6Pi7Aj8Sh9Dg0Ff1"},
        {"an accented name", "zo\xc3\xab key", "s"},
        {"every byte value", "bytes key", std::string("\0\x01\x7f\x80\xfe\xff x\n", 9)},
        {"a long secret", "long key", std::string(10000, 's')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(platform::storeInKeyring(c.entry, c.secret));
        std::string read;
        EXPECT_TRUE(platform::readFromKeyring(c.entry, read));
        EXPECT_EQ(read, c.secret);
        EXPECT_EQ(keyring().lookup(c.entry), c.secret) << "as the keyring itself holds it";
    }
}

TEST_F(Keyring, StoringAgainReplacesTheOneEntry) {
    ASSERT_TRUE(platform::storeInKeyring("bob key", "first"));
    ASSERT_TRUE(platform::storeInKeyring("bob key", "second"));
    std::string read;
    EXPECT_TRUE(platform::readFromKeyring("bob key", read));
    EXPECT_EQ(read, "second");
    const std::vector<std::string> entries = keyring().entries();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "bob key"), 1);
}

TEST_F(Keyring, AnEntryNeverStoredIsNotFound) {
    std::string read = "unchanged";
    EXPECT_FALSE(platform::readFromKeyring("nobody key", read));
    EXPECT_EQ(read, "unchanged");
}

// Last of this program: the keyring stays locked.
TEST_F(Keyring, ALockedKeyringNeitherTakesNorGivesSecrets) {
    ASSERT_TRUE(platform::storeInKeyring("carol key", "before"));
    ASSERT_TRUE(keyring().lock());
    g_keyringLocked = true;
    EXPECT_FALSE(platform::storeInKeyring("carol key", "after"));
    std::string read;
    EXPECT_FALSE(platform::readFromKeyring("carol key", read));
    EXPECT_FALSE(platform::storeInKeyring("dave key", "new"));
}

TEST(KeyringWithoutABus, NeitherTakesNorGivesSecrets) {
    if (g_busUsed) {
        GTEST_SKIP() << "this process has reached a Secret Service: its bus stays";
    }
    ScopedEnvironmentVariable bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    ScopedEnvironmentVariable desktop("XDG_CURRENT_DESKTOP", nullptr);
    EXPECT_FALSE(platform::storeInKeyring("erin key", "secret"));
    std::string read;
    EXPECT_FALSE(platform::readFromKeyring("erin key", read));
}

}  // namespace
