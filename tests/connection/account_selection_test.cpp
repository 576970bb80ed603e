/*
 * Tests account loading, selection and sign-in against a simulated service through
 * ConnectionTest's fixture, using the program's free functions loadUsers, getSavedUser, selectUser
 * and copyUserName. Stored accounts are written with writeAccountFile. Answers for the password
 * and account-choice dialogs are queued beforehand through scripted_pwd_dialog and
 * scripted_select_dialog, and log.record runs a call, returns its result and keeps its user and
 * quiet log lines. The checks then inspect the current Twitter object's token pair, the in-memory
 * user store, the account file contents and the simulator's request log. SignInFailureTest runs
 * one sign-in failure per parameter and requires the store and file to stay unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "connection/account_functions.h"
#include "connection/account_store.h"
#include "connection/connection_state.h"
#include "connection/page_direction.h"
#include "connection/timeline_functions.h"
#include "connection/twitter.h"
#include "data/user_container.h"
#include "tests/connection/connection_fixture.h"
#include "tests/support/scripted_pwd_dialog.h"
#include "tests/support/scripted_select_dialog.h"

namespace {

using AccountSelectionTest = ConnectionTest;
using Lines = std::vector<std::string>;

// Both helpers read the current token through the auth object's out-parameter getters and return
// it as a string.
std::string tokenKey(const Twitter& twitter) {
    std::string key;
    twitter.auth().getOAuthTokenKey(key);
    return key;
}

std::string tokenSecret(const Twitter& twitter) {
    std::string secret;
    twitter.auth().getOAuthTokenSecret(secret);
    return secret;
}

std::vector<std::string> storedNames() {
    std::vector<const char*> names;
    userContainer().getUsers(names);
    // Copies each name the user container reports into a std::string, keeping the container's
    // order.
    return {names.begin(), names.end()};
}

TEST_F(AccountSelectionTest, StartUpSelectsTheFirstStoredAccountWithoutARequest) {
    // bob is written first, yet getSavedUser(0) gives alice: the store orders accounts by name,
    // not by file position.
    writeAccountFile("bob b-key b-secret\nalice a-key a-secret\n");
    ASSERT_TRUE(loadUsers());
    const std::string first = getSavedUser(0);
    EXPECT_EQ(first, "alice");

    EXPECT_TRUE(log.record([&] { return selectUser(first.c_str()); }));

    EXPECT_EQ(
        log.userLines(),
        (Lines{"UserContainer: Loading user... (keys.dat)",
               "Twitter::getSavedUser: Returning (alice)", "Twitter: Selecting user... (alice)",
               "Twitter: Initializing user... (alice)", "Twitter: User selected (alice)"}));
    // The init steps go only to the quiet log and do not appear among the user lines.
    EXPECT_TRUE(log.wroteQuietly("Twitter::init: Setting username (alice)"));
    EXPECT_TRUE(log.wroteQuietly("Twitter::init: Set key and secret for current user (alice)"));
    EXPECT_TRUE(log.wroteQuietly("Twitter::init: Init done ()"));
    EXPECT_FALSE(log.wrote("Twitter::init: No keys found ()"));

    EXPECT_TRUE(twitter().keysPresent());
    EXPECT_EQ(twitter().accountName(), "alice");
    EXPECT_EQ(tokenKey(twitter()), "a-key");
    EXPECT_EQ(tokenSecret(twitter()), "a-secret");
    std::string consumerKey;
    twitter().auth().getConsumerKey(consumerKey);
    EXPECT_EQ(consumerKey, sim().consumerKey());

    // A stored account with keys is selected without any request: "[]" is the empty request log,
    // and no TLS connection is opened.
    EXPECT_EQ(sim().requestLogText(), "[]");
    EXPECT_EQ(sim().tlsConnectionCount(), 0);
}

TEST_F(AccountSelectionTest, NoLogLineCarriesASecret) {
    writeAccountFile(accountLine("ann", "ann"));
    // Both a stored account and a fresh sign-in through the dialog run inside one recording, so
    // the log lines of both paths are searched.
    log.record([] {
        ASSERT_TRUE(loadUsers());
        ASSERT_TRUE(selectUser("ann"));
        // The dialog gives the system character set (ISO-8859-1 here).
        scripted_pwd_dialog::queueAnswer("chloe", "chlo\xE9-pass");
        // An empty name makes selectUser sign a new account in with the queued dialog answer.
        ASSERT_TRUE(selectUser(""));
    });
    // Guards against an empty pass; the search below only means something if many lines were
    // logged.
    ASSERT_GT(log.lines().size(), 20u);

    const SimAccount ann = sim().account("ann");
    const SimAccount chloe = sim().account("chloe");
    for (const std::string& line : log.lines()) {
        for (const std::string& secret :
             {ann.tokenSecret, chloe.tokenSecret, chloe.password, std::string("chlo\xE9-pass"),
              std::string("chlo%C3%A9-pass"), sim().consumerSecret()}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

TEST_F(AccountSelectionTest, EmptyStoreSignsInANewAccountAndWritesTheAccountFile) {
    // With an empty store, loadUsers returns false and getSavedUser(0) returns an empty name,
    // logged quietly.
    EXPECT_FALSE(loadUsers());
    const std::string first = log.record([] { return std::string(getSavedUser(0)); });
    EXPECT_EQ(first, "");
    EXPECT_TRUE(log.wroteQuietly("Twitter::getSavedUser: Index larger than number of users ()"));

    scripted_pwd_dialog::queueAnswer("ann", "correct horse");
    const std::size_t before = log.userLines().size();
    // Selecting the empty name runs the full sign-in, from request token through PIN to access
    // token, and saves the account.
    EXPECT_TRUE(log.record([&] { return selectUser(first.c_str()); }));

    EXPECT_EQ(Lines(log.userLines().begin() + before, log.userLines().end()),
              (Lines{
                  "Twitter: Selecting user... ()",
                  "Twitter: Initializing user... ()",
                  "Twitter: Test connection to twitter... ()",
                  "Twitter: Retrieving credentials for user... ()",
                  "Twitter::oAuthInit: Requesting request token... ()",
                  "ApiClient: Getting request token key and secret... ()",
                  "Twitter::oAuthInit: Retrieving PIN ()",
                  "Twitter::oAuthInit: Request access token... ()",
                  "UserContainer: Saving user... (keys.dat)",
                  "Twitter: User selected ()",
              }));
    EXPECT_TRUE(log.wroteQuietly("Twitter::init: No keys found ()"));
    EXPECT_TRUE(log.wroteQuietly("UserContainer::save: Content (ann)"));
    // The password dialog was opened once, prepared with the empty name.
    EXPECT_EQ(scripted_pwd_dialog::preparedNames(), std::vector<std::string>{""});

    // The service issues the same pair to a user who signs in again.
    const SimAccount ann = sim().account("ann");
    EXPECT_TRUE(twitter().keysPresent());
    EXPECT_EQ(twitter().accountName(), "ann");
    // Each account line is "name token secret" followed by a newline.
    EXPECT_EQ(readAccountFile(), "ann " + ann.token + " " + ann.tokenSecret + "\n");
    EXPECT_EQ(storedNames(), std::vector<std::string>{"ann"});

    // The new pair signs the account's requests.
    sim().clearLog();
    // The log is cleared first, so this Home request must succeed signed with the newly issued
    // pair.
    EXPECT_TRUE(twitter().getHomeTimeLine(3, kFirstPage));
}

TEST_F(AccountSelectionTest, NamedAccountWithoutKeysSignsInUnderThatNameAndKeepsTheOthers) {
    const std::string bob = accountLine("bob", "bob");
    writeAccountFile(bob);
    ASSERT_TRUE(loadUsers());

    // The typed user name is not used: the account is stored under the name passed to selectUser.
    scripted_pwd_dialog::queueAnswer("typed-but-fixed", "chlo\xE9-pass");
    EXPECT_TRUE(selectUser("chloe"));

    EXPECT_EQ(scripted_pwd_dialog::preparedNames(), std::vector<std::string>{"chloe"});
    EXPECT_EQ(twitter().accountName(), "chloe");
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"bob", "chloe"}));
    // The new line is appended after bob's, which stays unchanged.
    EXPECT_EQ(readAccountFile(), bob + accountLine("chloe", "chloe"));
    EXPECT_EQ(log.userLines().back(), "Twitter: User selected (chloe)");
}

struct SignInFailure {
    const char* name;
    SimFault fault;  // kind empty: none
    const char* password;
    const char* stepMessage;  // what the failed step shows
};

// gtest prints a parameter through this function, so failures show the case name instead of the
// raw struct bytes.
void PrintTo(const SignInFailure& failure, std::ostream* out) {
    *out << failure.name;
}

class SignInFailureTest : public ConnectionTest,
                          public ::testing::WithParamInterface<SignInFailure> {};

TEST_P(SignInFailureTest, LeavesTheStoreAndTheFileUntouched) {
    const SignInFailure& failure = GetParam();
    const std::string contents = accountLine("bob", "bob");
    writeAccountFile(contents);
    ASSERT_TRUE(loadUsers());
    // The WrongPassword case has no fault; the service refuses it on the password alone.
    if (!failure.fault.kind.empty()) {
        ASSERT_TRUE(sim().injectFault(failure.fault));
    }
    // The dialog answer has an empty name; the account name comes from selectUser's argument.
    scripted_pwd_dialog::queueAnswer("", failure.password);

    EXPECT_FALSE(selectUser("ann"));

    const Lines& shown = log.userLines();
    ASSERT_GE(shown.size(), 2u);
    // The second-to-last user line names the step that failed, and the last one is the message
    // shared by every failed sign-in.
    EXPECT_EQ(shown[shown.size() - 2], std::string("Twitter::oAuthInit: ") + failure.stepMessage);
    EXPECT_EQ(shown.back(), "Twitter: oAuth failed. Check username and password. ()");
    EXPECT_FALSE(twitter().keysPresent());
    // The failed sign-in leaves the requested name on the connection but no keys.
    EXPECT_EQ(twitter().accountName(), "ann");
    EXPECT_EQ(storedNames(), std::vector<std::string>{"bob"});
    EXPECT_EQ(readAccountFile(), contents);
}

// Makes the simulator answer the given path with the given HTTP status.
SimFault statusFault(const char* path, int status) {
    SimFault fault;
    fault.kind = "status";
    fault.path = path;
    fault.status = status;
    return fault;
}

// Complete HTTP, but only the first half of the answer's body.
SimFault cutAnswer(const char* path) {
    SimFault fault;
    fault.kind = "truncated_json";
    fault.path = path;
    return fault;
}

// A 200 answer with this body instead of the service's.
SimFault answer(const char* path, const std::string& body) {
    SimFault fault = statusFault(path, 200);
    fault.body = body;
    fault.contentType = "text/html; charset=utf-8";
    return fault;
}

// WrongPassword reaches the PIN step and fails there. The last three cases all fail at the
// access-token step: by a 401, by a body cut in half, and by a body with a token and secret but no
// user fields.
INSTANTIATE_TEST_SUITE_P(
    Steps, SignInFailureTest,
    ::testing::Values(SignInFailure{"RequestToken", statusFault("/oauth/request_token", 503),
                                    "correct horse", "Request token failed ()"},
                      SignInFailure{"WrongPassword",
                                    {},
                                    "wrong horse",
                                    "Retrieving PIN failed, wrong username or password? ()"},
                      SignInFailure{"AccessToken", statusFault("/oauth/access_token", 401),
                                    "correct horse", "Request access failed ()"},
                      SignInFailure{"AccessTokenCutShort", cutAnswer("/oauth/access_token"),
                                    "correct horse", "Request access failed ()"},
                      SignInFailure{
                          "AccessTokenWithoutUser",
                          answer("/oauth/access_token", "oauth_token=1-abc&oauth_token_secret=def"),
                          "correct horse", "Request access failed ()"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountSelectionTest, AccessTokenAnswerWithMoreFieldsIsReadByName) {
    const SimAccount ann = sim().account("ann");
    // The answer carries extra fields after the pair. Token and secret are found by name, and
    // screen_name is read from the answer too.
    ASSERT_TRUE(sim().injectFault(
        answer("/oauth/access_token",
               "oauth_token=" + ann.token + "&oauth_token_secret=" + ann.tokenSecret +
                   "&user_id=" + ann.userId + "&screen_name=ann&x_auth_expires=0")));
    scripted_pwd_dialog::queueAnswer("", "correct horse");

    EXPECT_TRUE(selectUser("ann"));

    EXPECT_TRUE(twitter().keysPresent());
    std::string screenName;
    twitter().auth().getOAuthScreenName(screenName);
    EXPECT_EQ(screenName, "ann");
    EXPECT_EQ(storedNames(), std::vector<std::string>{"ann"});
    EXPECT_EQ(readAccountFile(), accountLine("ann", "ann"));
}

TEST_F(AccountSelectionTest, SwitchingThroughTheDialogKeepsTheOneConnection) {
    writeAccountFile(accountLine("ann", "ann") + accountLine("bob", "bob"));
    ASSERT_TRUE(loadUsers());
    ASSERT_TRUE(selectUser("ann"));
    // Keeps the pointer so the test can show that switching reuses the same connection object.
    Twitter* first = currentTwitter();

    scripted_select_dialog::queueSelection("bob");
    // A null name opens the account-choice dialog, whose queued answer picks bob.
    EXPECT_TRUE(log.record([] { return selectUser(nullptr); }));

    EXPECT_EQ(currentTwitter(), first);
    // The dialog was shown once, listing the stored names in order.
    EXPECT_EQ(scripted_select_dialog::shownLists(),
              (std::vector<std::vector<std::string>>{{"ann", "bob"}}));
    EXPECT_EQ(twitter().accountName(), "bob");
    EXPECT_EQ(tokenKey(twitter()), sim().account("bob").token);
    EXPECT_EQ(log.userLines().back(), "Twitter: User selected (bob)");
    // Switching through the dialog does not log the "Selecting user" step that selection by name
    // logs.
    EXPECT_FALSE(log.wrote("Twitter: Selecting user... (bob)"));
}

TEST_F(AccountSelectionTest, ClosingTheDialogChangesNothing) {
    writeAccountFile(accountLine("ann", "ann"));
    ASSERT_TRUE(loadUsers());
    ASSERT_TRUE(selectUser("ann"));
    Twitter* first = currentTwitter();

    scripted_select_dialog::queueNoSelection();
    // A cancelled dialog makes selectUser return false and keeps ann's connection, name and token.
    EXPECT_FALSE(selectUser(nullptr));

    EXPECT_EQ(log.userLines().back(), "Twitter: Selection cancelled ()");
    EXPECT_EQ(currentTwitter(), first);
    EXPECT_EQ(twitter().accountName(), "ann");
    EXPECT_TRUE(twitter().keysPresent());
    EXPECT_EQ(tokenKey(twitter()), sim().account("ann").token);
}

TEST_F(AccountSelectionTest, CancelledFirstSelectionCreatesNoConnection) {
    scripted_select_dialog::queueNoSelection();
    EXPECT_FALSE(selectUser(nullptr));
    // With no account ever selected, a cancelled dialog leaves no connection at all.
    EXPECT_EQ(currentTwitter(), nullptr);
}

// A sign-in that fails after an account was connected keeps that account: its name, its
// token pair, and requests that work; nothing is stored.
TEST_F(AccountSelectionTest, AFailedSignInAfterAStoredAccountKeepsThatAccount) {
    const std::string contents = accountLine("ann", "ann");
    writeAccountFile(contents);
    ASSERT_TRUE(loadUsers());
    ASSERT_TRUE(selectUser("ann"));
    const SimAccount ann = sim().account("ann");

    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* account;
    };
    // The two failures are a refused request token for a new name, and a wrong password for a
    // sign-in under the empty name.
    for (const Case& c : {
             Case{"refused at its first step",
                  [&] { ASSERT_TRUE(sim().injectFault(statusFault("/oauth/request_token", 500))); },
                  "nobody"},
             Case{"wrong password",
                  [] { scripted_pwd_dialog::queueAnswer("bob", "not bob's password"); }, ""},
         }) {
        SCOPED_TRACE(c.name);
        // Arms the fault or queues the dialog answer, according to the case.
        c.prepare();
        EXPECT_FALSE(selectUser(c.account));
        EXPECT_EQ(log.userLines().back(), "Twitter: oAuth failed. Check username and password. ()");
        EXPECT_EQ(twitter().accountName(), "ann");
        EXPECT_TRUE(twitter().keysPresent());
        EXPECT_EQ(tokenKey(twitter()), ann.token);
        EXPECT_EQ(tokenSecret(twitter()), ann.tokenSecret);
        EXPECT_EQ(storedNames(), std::vector<std::string>{"ann"});
        EXPECT_EQ(readAccountFile(), contents);
        // Requests still go through, signed with ann's pair, after each failure.
        EXPECT_TRUE(getHomeTimeLine(2, kFirstPage));
    }
}

TEST_F(AccountSelectionTest, CopyUserNameTruncatesToTheBuffer) {
    char before[8];
    std::memset(before, 'x', sizeof before);
    // Before any account is selected, the copy gives an empty string.
    copyUserName(before, sizeof before);
    EXPECT_STREQ(before, "");

    writeAccountFile("alice a-key a-secret\n");
    ASSERT_TRUE(loadUsers());
    ASSERT_TRUE(selectUser("alice"));

    struct Case {
        std::size_t size;
        const char* expected;
    };
    for (const Case& c :
         {Case{4, "ali"}, Case{1, ""}, Case{5, "alic"}, Case{6, "alice"}, Case{32, "alice"}}) {
        char buffer[40];
        std::memset(buffer, 'x', sizeof buffer);
        copyUserName(buffer, c.size);
        EXPECT_STREQ(buffer, c.expected) << c.size;
        EXPECT_EQ(buffer[c.size], 'x') << "wrote past the buffer of " << c.size;
    }
    char untouched = 'x';
    // A size of 0 writes nothing, not even a terminator.
    copyUserName(&untouched, 0);
    EXPECT_EQ(untouched, 'x');
}

}  // namespace
