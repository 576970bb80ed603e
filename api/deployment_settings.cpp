#include "api/deployment_settings.h"

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "diag/debug_log.h"

namespace {

constexpr const char* kLogName = "DeploymentSettings";

std::optional<std::string> environmentText(const char* variable) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

// Seconds as a positive decimal number; anything else leaves the default in force.
void readSeconds(const char* variable, long& target) {
    std::optional<std::string> text = environmentText(variable);
    if (!text) {
        return;
    }
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text->c_str(), &end, 10);
    if (errno != 0 || end == text->c_str() || *end != '\0' || value <= 0) {
        debugLog(kLogName, "Not a number of seconds, default kept", variable, 1);
        return;
    }
    target = value;
}

void readText(const char* variable, std::string& target) {
    if (std::optional<std::string> text = environmentText(variable)) {
        target = *text;
    }
}

std::optional<DeploymentSettings>& installedSettings() {
    static std::optional<DeploymentSettings> settings;
    return settings;
}

}  // namespace

DeploymentSettings readDeploymentSettings() {
    DeploymentSettings settings;
    readText("QUILLON_API_HOST", settings.apiHost);
    readText("QUILLON_WEB_HOST", settings.webHost);
    readText("QUILLON_CONSUMER_KEY", settings.consumerKey);
    readText("QUILLON_CONSUMER_SECRET", settings.consumerSecret);
    readText("QUILLON_CA_FILE", settings.caFile);
    readSeconds("QUILLON_CONNECT_TIMEOUT", settings.connectTimeoutSeconds);
    readSeconds("QUILLON_STALL_TIME", settings.stallSeconds);

    debugLog(kLogName, "API host", settings.apiHost, 2);
    debugLog(kLogName, "Web host", settings.webHost, 2);
    debugLog(kLogName, "CA file", settings.caFile, 2);
    // The secret is a credential: only whether it is there goes to the log.
    debugLog(kLogName, "Consumer secret length",
             static_cast<std::int32_t>(settings.consumerSecret.size()), 2);
    return settings;
}

const DeploymentSettings& deploymentSettings() {
    std::optional<DeploymentSettings>& settings = installedSettings();
    if (!settings) {
        settings = readDeploymentSettings();
    }
    return *settings;
}

void setDeploymentSettings(const DeploymentSettings& settings) {
    installedSettings() = settings;
}
