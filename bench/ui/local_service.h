#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The local service (sim/run) with one world, for benchmarks: started by the constructor,
// which waits for its ready line, stopped by the destructor.
class LocalService {
public:
    // `options` are further command-line options of the service ("--latency-ms", "50").
    explicit LocalService(const std::string& worldFile, std::vector<std::string> options = {});
    ~LocalService();
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;

    bool started() const { return m_port != 0; }
    // A request of the control interface (POST, a JSON body), as "/_sim/post"; false when the
    // service refused it.
    bool control(const std::string& path, const std::string& json) const;
    std::string hostPort() const { return "127.0.0.1:" + std::to_string(m_port); }
    const std::string& caFile() const { return m_caFile; }
    const std::string& worldFile() const { return m_worldFile; }

private:
    std::string m_worldFile;
    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_caFile;
};

// The world most benchmarks run against (sim/worlds/demo.json).
std::string demoWorldFile();

// Signs `user` of the service's world in as the program would: the deployment settings point
// at the service with the world's first app, the user's token pair goes into keys.dat in the
// working directory, and the account is loaded and selected. False, with `error` set, when
// that fails.
bool signInAs(const LocalService& service, const std::string& user, std::string& error);
