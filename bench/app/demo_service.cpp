#include "bench/app/demo_service.h"

#include <rapidjson/document.h>
#include <rapidjson/istreamwrapper.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

constexpr const char* kWorld = QUILLON_SOURCE_DIR "/sim/worlds/demo.json";
constexpr const char* kService = QUILLON_SOURCE_DIR "/sim/run";
constexpr const char* kAccount = "ann";

}  // namespace

DemoService::DemoService() {
    if (!readWorld()) {
        return;
    }
    int out[2];
    if (pipe(out) != 0) {
        return;
    }
    m_pid = fork();
    if (m_pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(kService, kService, "--world", kWorld, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    FILE* stream = fdopen(out[0], "r");
    char line[4096];
    if (stream != nullptr && std::fgets(line, sizeof line, stream) != nullptr) {
        char ca[4096];
        if (std::sscanf(line, "ready port=%d ca=%4095s", &m_port, ca) == 2) {
            m_caFile = ca;
        } else {
            m_port = 0;
        }
    }
    // The service's later output is not read; its pipe stays open while it runs.
}

DemoService::~DemoService() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

bool DemoService::readWorld() {
    std::ifstream file(kWorld);
    rapidjson::IStreamWrapper in(file);
    rapidjson::Document world;
    world.ParseStream(in);
    if (world.HasParseError() || !world.IsObject()) {
        return false;
    }
    const rapidjson::Value& app = world["apps"][0];
    m_consumerKey = app["consumer_key"].GetString();
    m_consumerSecret = app["consumer_secret"].GetString();
    for (const rapidjson::Value& token : world["tokens"].GetArray()) {
        if (std::strcmp(token["user"].GetString(), kAccount) == 0) {
            m_accountLine = std::string(kAccount) + " " + token["token"].GetString() + " " +
                            token["secret"].GetString() + "\n";
            return true;
        }
    }
    return false;
}

void DemoService::exportSettings() const {
    setenv("QUILLON_API_HOST", hostPort().c_str(), 1);
    setenv("QUILLON_WEB_HOST", hostPort().c_str(), 1);
    setenv("QUILLON_CONSUMER_KEY", m_consumerKey.c_str(), 1);
    setenv("QUILLON_CONSUMER_SECRET", m_consumerSecret.c_str(), 1);
    setenv("QUILLON_CA_FILE", m_caFile.c_str(), 1);
}
