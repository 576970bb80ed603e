#include "tests/connection/connection_fixture.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "api/deployment_settings.h"
#include "connection/account_functions.h"
#include "connection/connection_state.h"
#include "diag/progress.h"
#include "tests/support/scripted_pwd_dialog.h"
#include "tests/support/scripted_select_dialog.h"
#include "text/text_util.h"

namespace {

std::map<std::string, std::string> queryParameters(const std::string& query) {
    std::map<std::string, std::string> parameters;
    std::istringstream pairs(query);
    for (std::string pair; std::getline(pairs, pair, '&');) {
        if (pair.empty()) {
            continue;
        }
        const std::size_t equals = pair.find('=');
        parameters[pair.substr(0, equals)] =
            equals == std::string::npos ? std::string() : pair.substr(equals + 1);
    }
    return parameters;
}

const char* textMember(const rapidjson::Value& entry, const char* name) {
    auto found = entry.FindMember(name);
    return found != entry.MemberEnd() && found->value.IsString() ? found->value.GetString() : "";
}

}  // namespace

void ConnectionTest::SetUp() {
    SimTest::SetUp();
    if (HasFatalFailure()) {
        return;
    }
    DeploymentSettings settings;
    settings.apiHost = sim().hostPort();
    settings.webHost = sim().hostPort();
    settings.consumerKey = sim().consumerKey();
    settings.consumerSecret = sim().consumerSecret();
    settings.caFile = sim().caFile();
    setDeploymentSettings(settings);

    resetConnectionState();
    resetProgress();
    scripted_pwd_dialog::reset();
    scripted_select_dialog::reset();
    unsetenv("Charset");

    char previous[PATH_MAX];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    m_previousDir = previous;
    std::string pattern = (std::filesystem::temp_directory_path() / "quillon-conn-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    workDir = pattern;
    ASSERT_EQ(chdir(workDir.c_str()), 0);
}

void ConnectionTest::TearDown() {
    // The connection holds the previous test's service connection; each test starts anew.
    resetConnectionState();
    if (!m_previousDir.empty()) {
        EXPECT_EQ(chdir(m_previousDir.c_str()), 0);
    }
    if (!workDir.empty()) {
        std::filesystem::remove_all(workDir);
    }
}

void ConnectionTest::writeAccountFile(const std::string& contents) {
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
    const rapidjson::Document entries = sim().requestLog();
    if (!entries.IsArray()) {
        ADD_FAILURE() << "no request log";
        return received;
    }
    for (const rapidjson::Value& entry : entries.GetArray()) {
        ReceivedRequest request{textMember(entry, "method"), textMember(entry, "path"),
                                queryParameters(textMember(entry, "query"))};
        const bool picture =
            request.path.rfind("/1.1/", 0) != 0 && request.path.rfind("/oauth/", 0) != 0;
        if (picture == pictures) {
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
        return {};
    }
    return all.back();
}

Twitter& ConnectionTest::twitter() {
    Twitter* current = currentTwitter();
    if (current == nullptr) {
        ADD_FAILURE() << "no account selected";
        std::abort();
    }
    return *current;
}

std::string ConnectionTest::lastId() {
    const std::uint32_t count = twitter().pageDocument().getTweetCount();
    const char* id = count > 0 ? twitter().pageDocument().getTweetIDString(count - 1) : nullptr;
    return textOrEmpty(id);
}
