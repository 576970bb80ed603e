#include "toolkit/display_probe.h"
#include "text/text_util.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QString>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <set>

namespace tk::detail {

namespace {

constexpr int kConnectTimeoutMs = 2000;
constexpr int kX11TcpPortBase = 6000;

std::string environment(const char* name) {
    return stringFrom(std::getenv(name));
}

std::vector<std::string> splitList(const std::string& list, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(separator, start), list.size());
        if (end > start) {
            parts.push_back(list.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

std::string lowerCase(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The keys of every installed platform plugin, as Qt finds them (lower case).
std::set<std::string> installedPlatformKeys() {
    QStringList folders;
    for (const std::string& extra : splitList(environment("QT_PLUGIN_PATH"), ':')) {
        folders << QString::fromStdString(extra);
    }
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    std::set<std::string> keys;
    for (const QString& folder : folders) {
        const QDir platforms(folder + QStringLiteral("/platforms"));
        for (const QString& file : platforms.entryList(QDir::Files)) {
            const QJsonObject meta =
                QPluginLoader(platforms.filePath(file)).metaData().value("MetaData").toObject();
            for (const auto& key : meta.value("Keys").toArray()) {
                keys.insert(lowerCase(key.toString().toStdString()));
            }
        }
    }
    return keys;
}

// Connects `fd` to `address`, waiting at most the time-out.
bool connectWithin(int fd, const sockaddr* address, socklen_t length) {
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    if (connect(fd, address, length) == 0) {
        return true;
    }
    if (errno != EINPROGRESS) {
        return false;
    }
    pollfd waiting{fd, POLLOUT, 0};
    if (poll(&waiting, 1, kConnectTimeoutMs) != 1) {
        return false;
    }
    int error = 0;
    socklen_t size = sizeof error;
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

bool unixSocketAnswers(const std::string& path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    if (path.size() + offset >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const socklen_t length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const bool answered = connectWithin(fd, reinterpret_cast<const sockaddr*>(&address), length);
    close(fd);
    return answered;
}

bool tcpPortAnswers(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return false;
    }
    bool answered = false;
    for (addrinfo* a = found; a != nullptr && !answered; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd >= 0) {
            answered = connectWithin(fd, a->ai_addr, a->ai_addrlen);
            close(fd);
        }
    }
    freeaddrinfo(found);
    return answered;
}

// An X server answers at DISPLAY ("[host]:number[.screen]").
bool x11DisplayAnswers(std::string& why) {
    const std::string display = environment("DISPLAY");
    if (display.empty()) {
        why = "DISPLAY is not set";
        return false;
    }
    const std::size_t colon = display.rfind(':');
    const std::string host = colon == std::string::npos ? "" : display.substr(0, colon);
    const std::string rest = colon == std::string::npos ? display : display.substr(colon + 1);
    const std::string number = rest.substr(0, rest.find('.'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        why = "DISPLAY \"" + display + "\" names no display";
        return false;
    }
    bool answered = false;
    if (host.empty() || host == "unix") {
        const std::string socketPath = "/tmp/.X11-unix/X" + number;
        answered = unixSocketAnswers(socketPath, true) || unixSocketAnswers(socketPath, false);
    } else {
        answered = tcpPortAnswers(host, kX11TcpPortBase + std::atoi(number.c_str()));
    }
    if (!answered) {
        why = "no X server answers at DISPLAY \"" + display + "\"";
    }
    return answered;
}

// A Wayland compositor answers at WAYLAND_DISPLAY (by default "wayland-0").
bool waylandDisplayAnswers(std::string& why) {
    std::string name = environment("WAYLAND_DISPLAY");
    if (name.empty()) {
        name = "wayland-0";
    }
    std::string path = name;
    if (!name.starts_with('/')) {
        const std::string runtime = environment("XDG_RUNTIME_DIR");
        if (runtime.empty()) {
            why = "XDG_RUNTIME_DIR is not set, so there is no Wayland socket";
            return false;
        }
        path = runtime + "/" + name;
    }
    if (!unixSocketAnswers(path, false)) {
        why = "no Wayland compositor answers at \"" + path + "\"";
        return false;
    }
    return true;
}

}  // namespace

bool isPlatformOption(const std::string& argument) {
    return argument == "-platform" || argument == "--platform";
}

std::vector<std::string> requestedPlatforms(int argc, const char* const* argv) {
    std::string list = environment("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] != nullptr && isPlatformOption(argv[i]) && argv[i + 1] != nullptr) {
            list = argv[i + 1];
        }
    }
    if (list.empty()) {
        const bool waylandSession =
            !environment("WAYLAND_DISPLAY").empty() || environment("XDG_SESSION_TYPE") == "wayland";
        list = waylandSession ? "wayland;xcb" : "xcb";
    }
    return splitList(list, ';');
}

bool platformUsable(const std::string& platform, std::string& why) {
    const std::string name = lowerCase(platform.substr(0, platform.find(':')));
    const std::set<std::string> installed = installedPlatformKeys();
    if (!installed.contains(name)) {
        why = "no platform plugin \"" + name + "\" is installed";
        return false;
    }
    if (name == "xcb") {
        return x11DisplayAnswers(why);
    }
    if (name.starts_with("wayland")) {
        return waylandDisplayAnswers(why);
    }
    return true;
}

}  // namespace tk::detail
