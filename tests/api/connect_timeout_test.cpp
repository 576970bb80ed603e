#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "api/api_client.h"
#include "api/deployment_settings.h"
#include "tests/support/log_recorder.h"

namespace {

// A socket closed when it goes out of scope.
class Socket {
public:
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    Socket(Socket&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

sockaddr_in loopback(in_port_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = port;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A listener whose queue of unaccepted connections is full: the system drops every further
// connection attempt, so a client's connect hangs the way it does towards an unreachable host.
struct FullListener {
    FullListener() : listener(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address = loopback(0);
        socklen_t length = sizeof address;
        if (bind(listener.fd(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener.fd(), 0) != 0 ||
            getsockname(listener.fd(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        port = ntohs(address.sin_port);
        for (int i = 0; i < 3; ++i) {
            Socket client(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
            connect(client.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address);
            waiting.push_back(std::move(client));
        }
        usleep(200 * 1000);  // let the handshakes of the queued connections complete
    }

    Socket listener;
    std::vector<Socket> waiting;
    int port = 0;
};

TEST(ConnectTimeOut, ConnectionNeverAcceptedEndsWithTheFailureMessage) {
    FullListener peer;
    ASSERT_NE(peer.port, 0);
    const DeploymentSettings saved = deploymentSettings();
    DeploymentSettings settings;
    settings.apiHost = "127.0.0.1:" + std::to_string(peer.port);
    settings.consumerKey = "cccccccccccccccccc1";
    settings.consumerSecret = "ssssssssssssssssssssssssssssssssssssss40";
    settings.connectTimeoutSeconds = 1;
    setDeploymentSettings(settings);

    ApiClient client;
    client.auth().setConsumerKey(settings.consumerKey);
    client.auth().setConsumerSecret(settings.consumerSecret);
    LogRecorder status;
    EXPECT_FALSE(client.performGet("https://" + settings.apiHost + "/1.1/users/show.json"));
    ASSERT_EQ(status.shown().size(), 1u);
    EXPECT_EQ(status.shown()[0].message, "Could not connect to twitter.");
    EXPECT_EQ(status.shown()[0].value, std::to_string(CURLE_OPERATION_TIMEDOUT));
    setDeploymentSettings(saved);
}

}  // namespace
