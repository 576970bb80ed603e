#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "connection/twitter.h"
#include "data/json_data.h"
#include "tests/support/log_recorder.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/scoped_working_dir.h"
#include "tests/support/sim_client.h"
#include "tests/support/sim_server.h"

// One request the service received (the connection tests' older name).
using ReceivedRequest = LoggedRequest;

// A connection test against the local service: the program's process-wide connection
// state starts empty, the deployment settings point at the service, the dialogs are
// scripted, the debug log is recorded, and the working directory (where the account file
// lives) is a fresh temporary directory.
class ConnectionTest : public SimTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The account file of the working directory.
    static void writeAccountFile(const std::string& contents);
    static std::string readAccountFile();
    // "name token secret\n" with the service's token pair of the screen name.
    std::string accountLine(const std::string& name, const std::string& screenName);
    // Stores the service's token pair of the screen name and selects that account.
    void selectAccount(const std::string& screenName);

    // Requests to the API and sign-in paths since the last clearLog (pictures apart).
    std::vector<ReceivedRequest> apiRequests();
    // Picture downloads since the last clearLog.
    std::vector<ReceivedRequest> pictureRequests();
    ReceivedRequest lastApiRequest();

    static Twitter& twitter();
    // A text of the page or user document, "(none)" for no text.
    static std::string text(const char* value) { return value != nullptr ? value : "(none)"; }
    // The "id_str" of the last tweet of the page shown, "" when there is none.
    static std::string lastId();

    LogRecorder log;
    std::string workDir;

private:
    std::vector<ReceivedRequest> requests(bool pictures);
    std::unique_ptr<ScopedWorkingDir> m_workDir;
    ScopedEnvironmentVariable m_charset{"Charset", nullptr};  // the default, ISO-8859-1
};

// A connection test whose account ann, with her token pair stored, is selected.
class SignedInTest : public ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        if (!HasFatalFailure()) {
            selectAccount("ann");
        }
    }
};
