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

private:
    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_caFile;
};
