#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The local service (sim/run) as a child process of a network test: started by the
// constructor, which waits for its ready line, and stopped with SIGTERM by the destructor.
// The control interface (reset, request log, faults, world state) is reached over plain
// HTTP on the same port, so control calls never show up as TLS connections or in the
// request log. The service's behaviour and the control interface are described in
// sim/README.md.
//
// The environment variable QUILLON_SIM_HTTP chooses what the service offers by ALPN: "1.1"
// only HTTP/1.1; anything else (or unset) HTTP/2 and HTTP/1.1, as the real service did.
// ctest runs every network test program once each way.

struct SimStartOptions {
    std::string worldFile;   // empty: sim/worlds/test.json
    double skewSeconds = 0;  // the service's clock runs this much ahead of the machine's
    std::string certMode;    // empty or "valid", "untrusted", "wrong-host"
    int port = 0;            // 0: a free port of the service's choosing
};

// A user of the loaded world with the token pair issued to the world's first application
// (empty when the world holds none, or only a revoked one).
struct SimAccount {
    std::string screenName;
    std::string userId;
    std::string email;
    std::string password;
    std::string token;
    std::string tokenSecret;
};

// What the next `count` requests to `path` meet instead of (or on top of) the normal
// answer. Kinds: "status" (any status with the service's JSON error body), "html",
// "not_json", "rate_limit", "close" answer instead of the service; "truncated" (connection
// closed half-way through the announced body), "truncated_json" (complete HTTP, half the
// JSON), "stall_before", "stall_mid", "chunked", "skew" (clock moved by `seconds` for the
// OAuth check and the date header) and "headers" change how the normal answer goes out.
// Any kind may add `headers` and leave out `dropHeaders` (lower-case names).
struct SimFault {
    std::string kind;
    std::string path = "*";  // exact path, "*" for any, or a prefix ending in "*"
    std::string method;      // empty: any method
    int count = 1;
    int status = 0;                   // 0: the kind's default
    int code = 0;                     // error code in the JSON body; 0: the status's usual one
    std::string message;              // empty: the code's usual message
    std::optional<std::string> body;  // replaces the body of "status", "html", "not_json"
    std::string contentType;
    double seconds = 0;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::string> dropHeaders;
};

class SimServer {
public:
    explicit SimServer(const SimStartOptions& options = {});
    ~SimServer();

    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    // True once the ready line arrived and the world's credentials were read.
    bool started() const { return m_started; }
    const std::string& startError() const { return m_startError; }
    const std::string& readyLine() const { return m_readyLine; }
    pid_t pid() const { return m_pid; }

    int port() const { return m_port; }
    const std::string& caFile() const { return m_caFile; }
    std::string hostPort() const;  // "127.0.0.1:<port>", the API host and web host setting
    std::string baseUrl() const;   // "https://127.0.0.1:<port>"

    const std::string& consumerKey() const { return m_consumerKey; }
    const std::string& consumerSecret() const { return m_consumerSecret; }
    const std::vector<SimAccount>& accounts() const { return m_accounts; }
    // The account with this screen name; an empty account when there is none.
    SimAccount account(std::string_view screenName) const;

    // Control interface; each call returns false when the service refused it or did not
    // answer in time. Documents are empty arrays or objects after a failure.
    // reset: the start world afresh (posts, follows, tokens, sign-ins, nonces), no faults,
    // an empty request log, the start clock and settings; the credentials are read again.
    bool reset();
    // Loads another world file until the next reset.
    bool loadWorld(const std::string& path);
    bool clearLog();
    std::string requestLogText();
    rapidjson::Document requestLog();
    bool injectFault(const SimFault& fault);
    bool clearFaults();
    std::string worldStateText();
    rapidjson::Document worldState();
    bool setClockSkew(double seconds);
    bool setNonceCheck(bool enabled);
    bool setRateLimitEnforcement(bool enabled);
    // Every answer (but the control interface's) waits this long before it goes out.
    bool setLatencyMs(double milliseconds);
    // Moves the rate-limit windows on, as if that many seconds had passed (the clock of the
    // OAuth check and of the date header stays).
    bool advanceRateWindows(double seconds);
    // How long a fifteen-minute window lasts, in seconds.
    bool setRateLimitWindow(double seconds);
    // Another user posts every `seconds` on the service's clock (0: none).
    bool setLive(double seconds);
    // The next live tweet now.
    bool liveTick();
    // Posts a tweet now as the user (`inReplyTo` an id, or ""); the answer's "id_str", or ""
    // when the service refused it.
    std::string postTweet(const std::string& screenName, const std::string& text,
                          const std::string& inReplyTo = "");
    // Loads a world given as JSON text until the next reset; the credentials are read again.
    bool loadWorldData(const std::string& worldJson);
    bool revokeToken(const std::string& token);
    rapidjson::Document connections();
    // Connections that carried API or sign-in requests over TLS since the last reset.
    int tlsConnectionCount();
    // The ALPN protocols ("h2", "http/1.1") of those connections, oldest first.
    std::vector<std::string> tlsProtocols();

    // False when QUILLON_SIM_HTTP asks for HTTP/1.1 only.
    static bool http2Offered();

    // One control request ("GET" or "POST", a path under /_sim/, a JSON body or "").
    bool control(const std::string& method, const std::string& path, const std::string& body,
                 std::string& answer);

private:
    bool start(const SimStartOptions& options);
    bool readReadyLine();
    bool readCredentials();
    bool setSetting(const char* name, bool enabled);
    bool post(const std::string& path, const std::string& body = "");
    std::string getText(const std::string& path);
    rapidjson::Document controlDocument(const std::string& path, bool array);
    void stop();

    pid_t m_pid = -1;
    int m_stdout = -1;
    bool m_started = false;
    std::string m_startError;
    std::string m_readyLine;
    int m_port = 0;
    std::string m_caFile;
    std::string m_consumerKey;
    std::string m_consumerSecret;
    std::vector<SimAccount> m_accounts;
};

// One service for the whole test program, started before the first test:
//   const auto* env = ::testing::AddGlobalTestEnvironment(new SimEnvironment);
// Tests reach it with SimEnvironment::server() and reset it themselves when they need to.
class SimEnvironment : public ::testing::Environment {
public:
    explicit SimEnvironment(SimStartOptions options = {}) : m_options(std::move(options)) {}
    void SetUp() override;
    void TearDown() override;
    static SimServer& server();

private:
    SimStartOptions m_options;
};

// One service per test suite, reset before every test: derive the suite's fixture from it.
class SimTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    static SimServer& sim();
};
