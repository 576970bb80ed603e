#pragma once

#include <sys/types.h>

#include <string>

// The local service with the demo world, started for a benchmark program and stopped with
// it, and what a client needs to reach it as the account ann.
class DemoService {
public:
    DemoService();
    ~DemoService();
    DemoService(const DemoService&) = delete;
    DemoService& operator=(const DemoService&) = delete;

    bool started() const { return m_port != 0; }
    std::string hostPort() const { return "127.0.0.1:" + std::to_string(m_port); }
    const std::string& caFile() const { return m_caFile; }
    const std::string& consumerKey() const { return m_consumerKey; }
    const std::string& consumerSecret() const { return m_consumerSecret; }
    // "ann <token> <secret>\n", a line of the account file.
    const std::string& accountLine() const { return m_accountLine; }

    // Points the QUILLON_* deployment variables of this process (inherited by children) at
    // the service.
    void exportSettings() const;

private:
    bool readWorld();

    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_caFile;
    std::string m_consumerKey;
    std::string m_consumerSecret;
    std::string m_accountLine;
};
