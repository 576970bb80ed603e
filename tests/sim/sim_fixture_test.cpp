#include <curl/curl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <regex>
#include <string>

#include "tests/support/sim_server.h"

namespace {

// Registered before main runs: the environment form of the fixture.
::testing::Environment* const kSimEnvironment =
    ::testing::AddGlobalTestEnvironment(new SimEnvironment);

struct Answer {
    long status = 0;
    std::string body;
    std::string headers;
};

size_t append(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// An unsigned HTTPS GET that trusts the service's CA and verifies its name.
Answer httpsGet(const SimServer& sim, const std::string& path) {
    Answer answer;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    const std::string url = sim.baseUrl() + path;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_CAINFO, sim.caFile().c_str());
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, append);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, append);
    curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &answer.headers);
    if (curl_easy_perform(curl.get()) == CURLE_OK) {
        curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &answer.status);
    }
    return answer;
}

TEST(SimServerTest, StartsWithTheWorldsCredentialsAndStopsInItsDestructor) {
    pid_t pid = -1;
    {
        SimServer sim;
        ASSERT_TRUE(sim.started()) << sim.startError();
        EXPECT_TRUE(std::regex_match(sim.readyLine(), std::regex("ready port=[0-9]+ ca=/\\S+")));
        EXPECT_EQ(sim.readyLine(),
                  "ready port=" + std::to_string(sim.port()) + " ca=" + sim.caFile());
        struct stat info {};
        EXPECT_EQ(stat(sim.caFile().c_str(), &info), 0);
        EXPECT_EQ(sim.hostPort(), "127.0.0.1:" + std::to_string(sim.port()));
        EXPECT_EQ(sim.consumerKey().size(), 19u);
        EXPECT_EQ(sim.consumerSecret().size(), 40u);
        const SimAccount ann = sim.account("ann");
        EXPECT_EQ(ann.userId, "2244994945");
        EXPECT_EQ(ann.password, "correct horse");
        EXPECT_FALSE(ann.token.empty());
        EXPECT_FALSE(ann.tokenSecret.empty());
        EXPECT_TRUE(sim.account("frank").token.empty());  // only a revoked pair
        EXPECT_TRUE(sim.account("nobody").screenName.empty());
        pid = sim.pid();
        EXPECT_EQ(kill(pid, 0), 0);
    }
    EXPECT_EQ(kill(pid, 0), -1);  // stopped and reaped
    EXPECT_EQ(errno, ESRCH);
}

TEST(SimServerTest, ReportsAStartThatFailed) {
    SimStartOptions options;
    options.worldFile = "/nonexistent/world.json";
    SimServer sim(options);
    EXPECT_FALSE(sim.started());
    EXPECT_FALSE(sim.startError().empty());
    EXPECT_FALSE(sim.reset());
    EXPECT_EQ(sim.pid(), -1);
}

TEST(SimServerTest, LogsRequestsAndAppliesInjectedFaults) {
    SimServer& sim = SimEnvironment::server();
    ASSERT_TRUE(sim.reset());
    const Answer unsigned_ = httpsGet(sim, "/1.1/statuses/home_timeline.json");
    EXPECT_EQ(unsigned_.status, 400);
    EXPECT_NE(unsigned_.body.find("\"code\":215"), std::string::npos);
    EXPECT_NE(unsigned_.headers.find("\r\ndate: "), std::string::npos);

    SimFault fault;
    fault.kind = "status";
    fault.status = 503;
    fault.path = "/1.1/users/show.json";
    ASSERT_TRUE(sim.injectFault(fault));
    EXPECT_EQ(httpsGet(sim, "/1.1/users/show.json?screen_name=ann").status, 503);
    EXPECT_EQ(httpsGet(sim, "/1.1/users/show.json?screen_name=ann").status, 400);

    rapidjson::Document log = sim.requestLog();
    ASSERT_TRUE(log.IsArray());
    ASSERT_EQ(log.Size(), 3u);
    EXPECT_STREQ(log[1]["path"].GetString(), "/1.1/users/show.json");
    EXPECT_STREQ(log[1]["query"].GetString(), "screen_name=ann");
    EXPECT_EQ(log[1]["status"].GetInt(), 503);
    EXPECT_STREQ(log[1]["fault"].GetString(), "status");
    EXPECT_TRUE(log[1]["tls"].GetBool());
    EXPECT_EQ(sim.tlsConnectionCount(), 3);  // one easy handle per request here
    EXPECT_NE(sim.requestLogText().find("home_timeline"), std::string::npos);

    SimFault bad;
    bad.kind = "no such fault";
    EXPECT_FALSE(sim.injectFault(bad));
    ASSERT_TRUE(sim.clearLog());
    EXPECT_EQ(sim.requestLog().Size(), 0u);
}

class SimSuiteTest : public SimTest {};

TEST_F(SimSuiteTest, ControlsSettingsClockTokensAndWorld) {
    ASSERT_TRUE(sim().setClockSkew(3600));
    ASSERT_TRUE(sim().setNonceCheck(false));
    ASSERT_TRUE(sim().revokeToken(sim().account("ann").token));
    rapidjson::Document state = sim().worldState();
    ASSERT_TRUE(state.IsObject());
    EXPECT_EQ(state["clock"]["skew"].GetDouble(), 3600.0);
    EXPECT_FALSE(state["settings"]["nonce_check"].GetBool());
    EXPECT_NE(sim().worldStateText().find("\"revoked\": true"), std::string::npos);

    ASSERT_TRUE(sim().loadWorld(std::string(QUILLON_SOURCE_DIR) + "/sim/worlds/demo.json"));
    EXPECT_EQ(sim().accounts().size(), 15u);
    EXPECT_FALSE(sim().account("lena").token.empty());
    EXPECT_FALSE(sim().loadWorld("/nonexistent/world.json"));
}

TEST_F(SimSuiteTest, EveryTestStartsFromAFreshWorld) {
    EXPECT_EQ(sim().requestLog().Size(), 0u);
    EXPECT_EQ(sim().account("ann").userId, "2244994945");
    EXPECT_EQ(httpsGet(sim(), "/oauth/authorize?oauth_token=unknown").status, 403);
    EXPECT_EQ(sim().requestLog().Size(), 1u);
}

}  // namespace
