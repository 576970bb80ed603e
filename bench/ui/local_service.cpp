/*
 * Starts the simulation service as a child process, reads the first line it writes to standard
 * output to learn its port and CA file, and stops it again on destruction. control posts a JSON
 * body to that port over plain HTTP with libcurl. signInAs reads the world file, points the
 * deployment settings at the running service with the first app's key pair, writes the user's
 * token line to keys.dat, and then loads and selects that user.
 */
#include "bench/ui/local_service.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "api/deployment_settings.h"
#include "connection/account_functions.h"
#include "data/rapidjson_setup.h"

// Passed to posix_spawn so the child inherits this process's environment, including variables set
// with setenv before construction.
extern char** environ;

LocalService::LocalService(const std::string& worldFile, std::vector<std::string> options)
    : m_worldFile(worldFile) {
    std::string program = std::string(QUILLON_SOURCE_DIR) + "/sim/run";
    std::string worldOption = "--world";
    std::string world = worldFile;
    // posix_spawn wants mutable char*, so the program, option and world strings are local copies
    // that outlive the spawn; `options` is taken by value for the same reason.
    std::vector<char*> argv{program.data(), worldOption.data(), world.data()};
    for (std::string& option : options) {
        argv.push_back(option.data());
    }
    argv.push_back(nullptr);
    int pipeEnds[2];
    // Close-on-exec keeps the read end out of the child; the dup2 onto standard output makes a
    // descriptor without that flag. On failure m_pid stays -1 and m_port 0, so started() is false
    // and the destructor does nothing.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    const int failed =
        posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end at once, so the read below sees end-of-file if the child
    // exits before writing a full line.
    close(pipeEnds[1]);
    if (failed != 0) {
        m_pid = -1;
        close(pipeEnds[0]);
        return;
    }
    // "ready port=<N> ca=<path>"
    std::string line;
    char byte = 0;
    // One byte at a time, so nothing past the first newline is consumed; the loop also ends at
    // end-of-file or on a read error.
    while (read(pipeEnds[0], &byte, 1) == 1 && byte != '\n') {
        line.push_back(byte);
    }
    close(pipeEnds[0]);
    const std::size_t port = line.find("port=");
    const std::size_t ca = line.find(" ca=");
    // Any other line leaves m_port at 0, so started() is false, though the child keeps running
    // until the destructor stops it.
    if (line.rfind("ready ", 0) != 0 || port == std::string::npos || ca == std::string::npos) {
        return;
    }
    // atoi stops at the space before " ca=": "ready port=8443 ca=ca.pem" gives port 8443 and CA
    // file "ca.pem".
    m_port = std::atoi(line.c_str() + port + 5);
    m_caFile = line.substr(ca + 4);
}

LocalService::~LocalService() {
    if (m_pid > 0) {
        // waitpid blocks until the child has exited and reaps it; the m_pid > 0 test skips the -1
        // left by a failed spawn.
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
}

namespace {

// Reports every byte as consumed, so libcurl neither prints the answer nor aborts the transfer, as
// it would for a shorter count.
std::size_t ignoreAnswer(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

}  // namespace

bool LocalService::control(const std::string& path, const std::string& json) const {
    CURL* handle = curl_easy_init();
    // A port of 0 means the service never reported ready, so no request is made.
    if (handle == nullptr || m_port == 0) {
        return false;
    }
    const std::string url = "http://" + hostPort() + path;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, json.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &ignoreAnswer);
    long status = 0;
    const bool sent = curl_easy_perform(handle) == CURLE_OK;
    // Read even when the transfer failed; true needs both a completed transfer and status 200.
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(handle);
    return sent && status == 200;
}

std::string demoWorldFile() {
    return std::string(QUILLON_SOURCE_DIR) + "/sim/worlds/demo.json";
}

bool signInAs(const LocalService& service, const std::string& user, std::string& error) {
    std::ifstream file(service.worldFile());
    std::stringstream text;
    text << file.rdbuf();
    rapidjson::Document world;
    world.Parse(text.str().c_str());
    if (!world.IsObject() || !world.HasMember("apps") || !world.HasMember("tokens")) {
        error = "the world cannot be read";
        return false;
    }
    DeploymentSettings settings;
    settings.apiHost = service.hostPort();
    settings.webHost = service.hostPort();
    settings.caFile = service.caFile();
    settings.consumerKey = world["apps"][0]["consumer_key"].GetString();
    settings.consumerSecret = world["apps"][0]["consumer_secret"].GetString();
    setDeploymentSettings(settings);
    for (const rapidjson::Value& token : world["tokens"].GetArray()) {
        if (token["user"].GetString() == user) {
            // Each opening truncates keys.dat, and the temporary stream closes at the end of the
            // statement, so the file holds only the last matching token before the users are
            // loaded.
            std::ofstream("keys.dat") << user << " " << token["token"].GetString() << " "
                                      << token["secret"].GetString() << "\n";
        }
    }
    // Runs only after the settings are set and keys.dat is written.
    if (!loadUsers() || !selectUser(user.c_str())) {
        error = user + " cannot be signed in";
        return false;
    }
    return true;
}
