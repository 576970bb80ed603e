/*
 * Prepares and ends each connection test, and gives tests views of what the local service received
 * and what the connection shows. SetUp points the program at the service and clears the
 * process-wide connection, progress and scripted-dialog state. It then enters a fresh working
 * directory and stores its path in workDir. The account-file helpers and selectAccount use that
 * directory, so they depend on SetUp.
 */
#include "tests/connection/connection_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "api/deployment_settings.h"
#include "connection/account_functions.h"
#include "connection/account_store.h"
#include "connection/connection_state.h"
#include "diag/progress.h"
#include "tests/support/scripted_pwd_dialog.h"
#include "tests/support/scripted_select_dialog.h"
#include "text/text_util.h"

void ConnectionTest::SetUp() {
    SimTest::SetUp();
    // A fatal failure in SimTest::SetUp stops setup here.
    if (HasFatalFailure()) {
        return;
    }
    useSim(sim());

    resetConnectionState();
    resetProgress();
    scripted_pwd_dialog::reset();
    scripted_select_dialog::reset();

    m_workDir = std::make_unique<ScopedWorkingDir>("quillon-conn");
    // Stops the test before any account file could be written outside the temporary directory.
    ASSERT_TRUE(m_workDir->entered());
    workDir = m_workDir->path();
}

void ConnectionTest::TearDown() {
    // The connection holds the previous test's service connection; each test starts anew.
    resetConnectionState();
    m_workDir.reset();
}

void ConnectionTest::writeAccountFile(const std::string& contents) {
    // Uses a relative name, so the file lands in the working directory SetUp entered. Binary mode
    // writes the bytes exactly.
    std::ofstream(kAccountFileName, std::ios::binary) << contents;
}

std::string ConnectionTest::readAccountFile() {
    std::ifstream file(kAccountFileName, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

std::string ConnectionTest::accountLine(const std::string& name, const std::string& screenName) {
    const SimAccount account = sim().account(screenName);
    EXPECT_FALSE(account.token.empty()) << screenName;
    return name + " " + account.token + " " + account.tokenSecret + "\n";
}

void ConnectionTest::selectAccount(const std::string& screenName) {
    writeAccountFile(accountLine(screenName, screenName));
    ASSERT_TRUE(loadUsers());
    ASSERT_TRUE(selectUser(screenName.c_str()));
    ASSERT_TRUE(twitter().keysPresent());
}

std::vector<ReceivedRequest> ConnectionTest::requests(bool pictures) {
    std::vector<ReceivedRequest> received;
    for (LoggedRequest& request : loggedRequests(sim())) {
        // The flag picks either picture downloads or all other requests. Entries are moved out of
        // the freshly returned log.
        if (request.isPicture() == pictures) {
            received.push_back(std::move(request));
        }
    }
    return received;
}

std::vector<ReceivedRequest> ConnectionTest::apiRequests() {
    return requests(false);
}

std::vector<ReceivedRequest> ConnectionTest::pictureRequests() {
    return requests(true);
}

ReceivedRequest ConnectionTest::lastApiRequest() {
    std::vector<ReceivedRequest> all = apiRequests();
    if (all.empty()) {
        ADD_FAILURE() << "the service received no request";
        // A default request lets the caller keep running, so its later checks fail instead of
        // crashing.
        return {};
    }
    return all.back();
}

Twitter& ConnectionTest::twitter() {
    Twitter* current = currentTwitter();
    if (current == nullptr) {
        ADD_FAILURE() << "no account selected";
        // A reference must name an object, so the process aborts.
        std::abort();
    }
    return *current;
}

std::string ConnectionTest::lastId() {
    const std::uint32_t count = twitter().pageDocument().getTweetCount();
    // Index count - 1 is the last tweet. With no tweets, no index is read.
    const char* id = count > 0 ? twitter().pageDocument().getTweetIDString(count - 1) : nullptr;
    return textOrEmpty(id);
}
