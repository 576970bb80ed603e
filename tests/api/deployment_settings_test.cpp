#include "api/deployment_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "diag/debug_log.h"

namespace {

const char* const kVariables[] = {
    "QUILLON_API_HOST",        "QUILLON_WEB_HOST", "QUILLON_CONSUMER_KEY",
    "QUILLON_CONSUMER_SECRET", "QUILLON_CA_FILE",  "QUILLON_CONNECT_TIMEOUT",
    "QUILLON_STALL_TIME",
};

class DeploymentSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            unsetenv(name);
        }
    }
    void TearDown() override { SetUp(); }
};

TEST_F(DeploymentSettingsTest, DefaultsHaveNoCredentials) {
    DeploymentSettings settings = readDeploymentSettings();
    EXPECT_EQ(settings.apiHost, "api.twitter.com");
    EXPECT_EQ(settings.webHost, "twitter.com");
    EXPECT_EQ(settings.consumerKey, "");
    EXPECT_EQ(settings.consumerSecret, "");
    EXPECT_EQ(settings.caFile, "");
    EXPECT_EQ(settings.connectTimeoutSeconds, 30);
    EXPECT_EQ(settings.stallSeconds, 60);
}

TEST_F(DeploymentSettingsTest, EnvironmentOverridesEverySetting) {
    setenv("QUILLON_API_HOST", "127.0.0.1:8443", 1);
    setenv("QUILLON_WEB_HOST", "localhost:8443", 1);
    setenv("QUILLON_CONSUMER_KEY", "key", 1);
    setenv("QUILLON_CONSUMER_SECRET", "secret", 1);
    setenv("QUILLON_CA_FILE", "/tmp/ca.pem", 1);
    setenv("QUILLON_CONNECT_TIMEOUT", "5", 1);
    setenv("QUILLON_STALL_TIME", "7", 1);
    DeploymentSettings settings = readDeploymentSettings();
    EXPECT_EQ(settings.apiHost, "127.0.0.1:8443");
    EXPECT_EQ(settings.webHost, "localhost:8443");
    EXPECT_EQ(settings.consumerKey, "key");
    EXPECT_EQ(settings.consumerSecret, "secret");
    EXPECT_EQ(settings.caFile, "/tmp/ca.pem");
    EXPECT_EQ(settings.connectTimeoutSeconds, 5);
    EXPECT_EQ(settings.stallSeconds, 7);
}

TEST_F(DeploymentSettingsTest, UnusableSecondsKeepTheDefault) {
    for (const char* text : {"", "0", "-3", "ten", "5s", "99999999999999999999999"}) {
        setenv("QUILLON_STALL_TIME", text, 1);
        EXPECT_EQ(readDeploymentSettings().stallSeconds, 60) << text;
    }
}

TEST_F(DeploymentSettingsTest, TheSecretNeverReachesTheLog) {
    setenv("QUILLON_CONSUMER_SECRET", "VerySecretConsumerValue", 1);
    setDebugEnabled(true);
    testing::internal::CaptureStdout();
    readDeploymentSettings();
    std::string out = testing::internal::GetCapturedStdout();
    setDebugEnabled(false);
    EXPECT_EQ(out.find("VerySecretConsumerValue"), std::string::npos);
}

}  // namespace
