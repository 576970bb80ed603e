#include "tests/support/sim_server.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <poll.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

constexpr int kReadyTimeoutMs = 30000;  // Python start and certificate creation, on a busy machine
constexpr long kControlTimeoutSeconds = 30;
constexpr auto kStopTimeout = std::chrono::seconds(10);

struct CurlCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct SlistCleanup {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

size_t appendBody(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

const char* member(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) {
        return "";
    }
    auto found = object.FindMember(name);
    return found != object.MemberEnd() && found->value.IsString() ? found->value.GetString() : "";
}

bool flag(const rapidjson::Value& object, const char* name) {
    auto found = object.FindMember(name);
    return found != object.MemberEnd() && found->value.IsBool() && found->value.GetBool();
}

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

void writeString(JsonWriter& writer, const char* name, const std::string& value) {
    writer.Key(name);
    writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

// {"<name>": "<value>"}
std::string textObject(const char* name, const std::string& value) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writeString(writer, name, value);
    writer.EndObject();
    return buffer.GetString();
}

std::string faultJson(const SimFault& fault) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writeString(writer, "kind", fault.kind);
    writeString(writer, "path", fault.path);
    writeString(writer, "method", fault.method);
    writer.Key("count");
    writer.Int(fault.count);
    writer.Key("status");
    writer.Int(fault.status);
    writer.Key("code");
    writer.Int(fault.code);
    writeString(writer, "message", fault.message);
    if (fault.body) {
        writeString(writer, "body", *fault.body);
    }
    writeString(writer, "content_type", fault.contentType);
    writer.Key("seconds");
    writer.Double(fault.seconds);
    writer.Key("headers");
    writer.StartObject();
    for (const auto& [name, value] : fault.headers) {
        writeString(writer, name.c_str(), value);
    }
    writer.EndObject();
    writer.Key("drop_headers");
    writer.StartArray();
    for (const auto& name : fault.dropHeaders) {
        writer.String(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
    }
    writer.EndArray();
    writer.EndObject();
    return buffer.GetString();
}

}  // namespace

SimServer::SimServer(const SimStartOptions& options) {
    m_started = start(options) && readReadyLine() && readCredentials();
    if (!m_started) {
        stop();
    }
}

SimServer::~SimServer() {
    stop();
}

std::string SimServer::hostPort() const {
    return "127.0.0.1:" + std::to_string(m_port);
}

std::string SimServer::baseUrl() const {
    return "https://" + hostPort();
}

SimAccount SimServer::account(std::string_view screenName) const {
    for (const auto& account : m_accounts) {
        if (account.screenName == screenName) {
            return account;
        }
    }
    return {};
}

bool SimServer::start(const SimStartOptions& options) {
    const std::string program = std::string(QUILLON_SOURCE_DIR) + "/sim/run";
    std::vector<std::string> arguments{program};
    if (options.port != 0) {
        arguments.insert(arguments.end(), {"--port", std::to_string(options.port)});
    }
    if (!options.worldFile.empty()) {
        arguments.insert(arguments.end(), {"--world", options.worldFile});
    }
    if (options.skewSeconds != 0) {
        arguments.insert(arguments.end(), {"--skew", std::to_string(options.skewSeconds)});
    }
    if (!options.certMode.empty()) {
        arguments.insert(arguments.end(), {"--cert-mode", options.certMode});
    }
    if (!http2Offered()) {
        arguments.emplace_back("--http1-only");
    }
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        m_startError = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    const int spawned =
        posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    m_stdout = pipeEnds[0];
    if (spawned != 0) {
        m_pid = -1;
        m_startError = program + ": " + std::strerror(spawned);
        return false;
    }
    return true;
}

bool SimServer::readReadyLine() {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadyTimeoutMs);
    std::string line;
    while (line.empty() || line.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd waiting{m_stdout, POLLIN, 0};
        if (left.count() <= 0 || poll(&waiting, 1, static_cast<int>(left.count())) == 0) {
            m_startError = "no ready line from sim/run in time";
            return false;
        }
        char chunk[256];
        const ssize_t got = read(m_stdout, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            m_startError = "sim/run ended before it was ready (see its error output)";
            return false;
        }
        line.append(chunk, static_cast<size_t>(got));
    }
    close(m_stdout);  // the service prints nothing after the ready line
    m_stdout = -1;
    m_readyLine = line.substr(0, line.find('\n'));
    const auto caAt = m_readyLine.find(" ca=");
    if (std::sscanf(m_readyLine.c_str(), "ready port=%d ca=", &m_port) != 1 || m_port <= 0 ||
        caAt == std::string::npos || caAt + 4 == m_readyLine.size()) {
        m_startError = "unexpected ready line: " + m_readyLine;
        return false;
    }
    m_caFile = m_readyLine.substr(caAt + 4);
    return true;
}

bool SimServer::readCredentials() {
    rapidjson::Document state = worldState();
    const auto isArray = [&state](const char* name) {
        return state.HasMember(name) && state[name].IsArray();
    };
    if (!state.IsObject() || !isArray("apps") || !isArray("users") || !isArray("tokens") ||
        state["apps"].Empty()) {
        m_startError = "the service's state has no application";
        return false;
    }
    const rapidjson::Value& app = state["apps"][0];
    m_consumerKey = member(app, "consumer_key");
    m_consumerSecret = member(app, "consumer_secret");
    m_accounts.clear();
    for (const auto& user : state["users"].GetArray()) {
        SimAccount account{member(user, "screen_name"),
                           member(user, "id_str"),
                           member(user, "email"),
                           member(user, "password"),
                           "",
                           ""};
        for (const auto& token : state["tokens"].GetArray()) {
            if (account.screenName == member(token, "user") &&
                m_consumerKey == member(token, "consumer_key") && !flag(token, "revoked")) {
                account.token = member(token, "token");
                account.tokenSecret = member(token, "secret");
            }
        }
        m_accounts.push_back(std::move(account));
    }
    return true;
}

void SimServer::stop() {
    if (m_stdout >= 0) {
        close(m_stdout);
        m_stdout = -1;
    }
    if (m_pid <= 0) {
        return;
    }
    kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
    int status = 0;
    while (waitpid(m_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_pid = -1;
}

bool SimServer::control(const std::string& method, const std::string& path, const std::string& body,
                        std::string& answer) {
    answer.clear();
    if (m_port == 0) {
        return false;
    }
    std::unique_ptr<CURL, CurlCleanup> curl(curl_easy_init());
    std::unique_ptr<curl_slist, SlistCleanup> headers(
        curl_slist_append(nullptr, "Content-Type: application/json"));
    if (!curl || !headers) {
        return false;
    }
    const std::string url = "http://" + hostPort() + path;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, method.c_str());
    if (method == "POST") {
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, kControlTimeoutSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    long status = 0;
    if (curl_easy_perform(curl.get()) != CURLE_OK) {
        return false;
    }
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    return status == 200;
}

rapidjson::Document SimServer::controlDocument(const std::string& path, bool array) {
    rapidjson::Document document;
    std::string text;
    if (!control("GET", path, "", text) || document.Parse(text.c_str()).HasParseError() ||
        (array ? !document.IsArray() : !document.IsObject())) {
        document.SetNull();
        if (array) {
            document.SetArray();
        } else {
            document.SetObject();
        }
    }
    return document;
}

bool SimServer::post(const std::string& path, const std::string& body) {
    std::string answer;
    return control("POST", path, body, answer);
}

std::string SimServer::getText(const std::string& path) {
    std::string answer;
    return control("GET", path, "", answer) ? answer : std::string();
}

bool SimServer::reset() {
    return post("/_sim/reset") && readCredentials();
}

bool SimServer::loadWorld(const std::string& path) {
    return post("/_sim/reset", textObject("world", path)) && readCredentials();
}

bool SimServer::clearLog() {
    return post("/_sim/log/clear");
}

std::string SimServer::requestLogText() {
    return getText("/_sim/log");
}

rapidjson::Document SimServer::requestLog() {
    return controlDocument("/_sim/log", true);
}

bool SimServer::injectFault(const SimFault& fault) {
    return post("/_sim/fault", faultJson(fault));
}

bool SimServer::clearFaults() {
    return post("/_sim/faults/clear");
}

std::string SimServer::worldStateText() {
    return getText("/_sim/state");
}

rapidjson::Document SimServer::worldState() {
    return controlDocument("/_sim/state", false);
}

bool SimServer::setClockSkew(double seconds) {
    return post("/_sim/clock", "{\"skew\":" + std::to_string(seconds) + "}");
}

bool SimServer::setSetting(const char* name, bool enabled) {
    return post("/_sim/settings",
                std::string("{\"") + name + "\":" + (enabled ? "true" : "false") + "}");
}

bool SimServer::setNonceCheck(bool enabled) {
    return setSetting("nonce_check", enabled);
}

bool SimServer::setRateLimitEnforcement(bool enabled) {
    return setSetting("enforce_rate_limits", enabled);
}

bool SimServer::setLatencyMs(double milliseconds) {
    return post("/_sim/settings", "{\"latency_ms\":" + std::to_string(milliseconds) + "}");
}

bool SimServer::advanceRateWindows(double seconds) {
    return post("/_sim/clock", "{\"advance_windows\":" + std::to_string(seconds) + "}");
}

bool SimServer::setRateLimitWindow(double seconds) {
    return post("/_sim/settings", "{\"rate_limit_window\":" + std::to_string(seconds) + "}");
}

bool SimServer::setLive(double seconds) {
    return post("/_sim/settings", "{\"live\":" + std::to_string(seconds) + "}");
}

bool SimServer::liveTick() {
    return post("/_sim/live/tick");
}

std::string SimServer::postTweet(const std::string& screenName, const std::string& text,
                                 const std::string& inReplyTo) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writeString(writer, "user", screenName);
    writeString(writer, "text", text);
    if (!inReplyTo.empty()) {
        writeString(writer, "in_reply_to", inReplyTo);
    }
    writer.EndObject();
    std::string answer;
    if (!control("POST", "/_sim/post", buffer.GetString(), answer)) {
        return std::string();
    }
    rapidjson::Document tweet;
    tweet.Parse(answer.c_str());
    if (!tweet.IsObject() || !tweet.HasMember("id_str") || !tweet["id_str"].IsString()) {
        return std::string();
    }
    return tweet["id_str"].GetString();
}

bool SimServer::loadWorldData(const std::string& worldJson) {
    return post("/_sim/reset", "{\"world_data\":" + worldJson + "}") && readCredentials();
}

bool SimServer::revokeToken(const std::string& token) {
    return post("/_sim/revoke", textObject("token", token));
}

rapidjson::Document SimServer::connections() {
    return controlDocument("/_sim/connections", true);
}

int SimServer::tlsConnectionCount() {
    int count = 0;
    const rapidjson::Document records = connections();
    for (const auto& record : records.GetArray()) {
        const auto requests = record.FindMember("requests");
        if (flag(record, "tls") && requests != record.MemberEnd() && requests->value.IsInt() &&
            requests->value.GetInt() > 0) {
            ++count;
        }
    }
    return count;
}

std::vector<std::string> SimServer::tlsProtocols() {
    std::vector<std::string> protocols;
    const rapidjson::Document records = connections();
    for (const auto& record : records.GetArray()) {
        const auto requests = record.FindMember("requests");
        if (flag(record, "tls") && requests != record.MemberEnd() && requests->value.IsInt() &&
            requests->value.GetInt() > 0) {
            protocols.emplace_back(member(record, "protocol"));
        }
    }
    return protocols;
}

bool SimServer::http2Offered() {
    const char* chosen = std::getenv("QUILLON_SIM_HTTP");
    return chosen == nullptr || std::string_view(chosen) != "1.1";
}

// GoogleTest helpers ------------------------------------------------------------------------

namespace {
std::unique_ptr<SimServer>& environmentServer() {
    static std::unique_ptr<SimServer> server;
    return server;
}
std::unique_ptr<SimServer>& suiteServer() {
    static std::unique_ptr<SimServer> server;
    return server;
}
}  // namespace

void SimEnvironment::SetUp() {
    environmentServer() = std::make_unique<SimServer>(m_options);
    if (!environmentServer()->started()) {
        // A failed environment would make every test report "skipped", which ctest counts
        // as a pass: end the run loudly instead.
        std::fprintf(stderr, "The local service did not start: %s\n",
                     environmentServer()->startError().c_str());
        std::exit(EXIT_FAILURE);
    }
}

void SimEnvironment::TearDown() {
    environmentServer().reset();
}

SimServer& SimEnvironment::server() {
    if (!environmentServer()) {
        // Used without the environment being registered: start one on first use.
        environmentServer() = std::make_unique<SimServer>();
    }
    return *environmentServer();
}

void SimTest::SetUpTestSuite() {
    suiteServer() = std::make_unique<SimServer>();
}

void SimTest::TearDownTestSuite() {
    suiteServer().reset();
}

void SimTest::SetUp() {
    ASSERT_TRUE(suiteServer() && suiteServer()->started())
        << (suiteServer() ? suiteServer()->startError() : "no service");
    ASSERT_TRUE(suiteServer()->reset());
}

SimServer& SimTest::sim() {
    return *suiteServer();
}
