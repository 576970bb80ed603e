#include "api/deployment_settings.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <tuple>

#include "tests/support/log_recorder.h"
#include "tests/support/scoped_environment.h"

namespace {

// Every setting, in declaration order, so that whole settings compare in one expectation.
using Fields =
    std::tuple<std::string, std::string, std::string, std::string, std::string, long, long>;

Fields fields(const DeploymentSettings& s) {
    return {s.apiHost,        s.webHost, s.consumerKey,
            s.consumerSecret, s.caFile,  s.connectTimeoutSeconds,
            s.stallSeconds};
}

class DeploymentSettingsTest : public ::testing::Test {
protected:
    // Each variable unset for the test and put back as it was afterwards.
    void SetUp() override {
        for (const char* name : {"QUILLON_API_HOST", "QUILLON_WEB_HOST", "QUILLON_CONSUMER_KEY",
                                 "QUILLON_CONSUMER_SECRET", "QUILLON_CA_FILE",
                                 "QUILLON_CONNECT_TIMEOUT", "QUILLON_STALL_TIME"}) {
            m_variables.emplace_back(name, nullptr);
        }
    }
    void set(const char* name, const char* value) {
        for (ScopedEnvironmentVariable& variable : m_variables) {
            if (variable.name() == name) {
                variable.set(value);
            }
        }
    }

private:
    std::list<ScopedEnvironmentVariable> m_variables;
};

TEST_F(DeploymentSettingsTest, DefaultsHaveNoCredentials) {
    EXPECT_EQ(fields(readDeploymentSettings()),
              (Fields{"api.twitter.com", "twitter.com", "", "", "", 30, 60}));
}

TEST_F(DeploymentSettingsTest, EnvironmentOverridesEverySetting) {
    set("QUILLON_API_HOST", "127.0.0.1:8443");
    set("QUILLON_WEB_HOST", "localhost:8443");
    set("QUILLON_CONSUMER_KEY", "key");
    set("QUILLON_CONSUMER_SECRET", "secret");
    set("QUILLON_CA_FILE", "/tmp/ca.pem");
    set("QUILLON_CONNECT_TIMEOUT", "5");
    set("QUILLON_STALL_TIME", "7");
    EXPECT_EQ(fields(readDeploymentSettings()),
              (Fields{"127.0.0.1:8443", "localhost:8443", "key", "secret", "/tmp/ca.pem", 5, 7}));
}

TEST_F(DeploymentSettingsTest, UnusableSecondsKeepTheDefault) {
    for (const char* text : {"", "0", "-3", "ten", "5s", "99999999999999999999999"}) {
        set("QUILLON_STALL_TIME", text);
        EXPECT_EQ(readDeploymentSettings().stallSeconds, 60) << text;
    }
}

TEST_F(DeploymentSettingsTest, TheSecretNeverReachesTheLog) {
    set("QUILLON_CONSUMER_SECRET", "VerySecretConsumerValue");
    LogRecorder log;
    log.record([] { readDeploymentSettings(); });
    EXPECT_EQ(log.text().find("VerySecretConsumerValue"), std::string::npos);
}

}  // namespace
