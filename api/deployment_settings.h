#pragma once

#include <string>

// Where the service lives and how the application identifies itself to it. These
// values belong to the deployment, not to the program: they are read once at start
// from the environment (see README.md) and may be filled directly by tests.
struct DeploymentSettings {
    std::string apiHost = "api.twitter.com";  // host with optional ":port"
    std::string webHost = "twitter.com";      // sign-in pages and token endpoints
    std::string consumerKey;                  // no built-in value
    std::string consumerSecret;               // no built-in value; never logged
    std::string caFile;                       // empty: libcurl's and the system's trust store
    long connectTimeoutSeconds = 30;
    long stallSeconds = 60;  // a transfer below 1 byte/s for this long is aborted
};

// Reads the settings from the QUILLON_* environment variables; an unset or empty
// variable keeps the default, an unusable number keeps it with a warning.
DeploymentSettings readDeploymentSettings();

// The process-wide settings: read from the environment on first use, unless a caller
// has installed others before.
const DeploymentSettings& deploymentSettings();
void setDeploymentSettings(const DeploymentSettings& settings);
