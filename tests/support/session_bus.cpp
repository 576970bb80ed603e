#include "tests/support/session_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

constexpr int kStartMilliseconds = 15000;

struct Child {
    pid_t pid = -1;
    int output = -1;  // the child's standard output
    int input = -1;   // its standard input
};

// Starts `argv` with its standard output and input on pipes.
Child spawn(const std::vector<std::string>& arguments) {
    Child child;
    int out[2];
    int in[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        return child;
    }
    if (pipe2(in, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return child;
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const int spawned = posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(in[0]);
    if (spawned != 0) {
        child.pid = -1;
        close(out[0]);
        close(in[1]);
        return child;
    }
    child.output = out[0];
    child.input = in[1];
    return child;
}

// The first line the child writes, without its end; "" when none comes in time.
std::string firstLine(int fd) {
    std::string line;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMilliseconds);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) {
            continue;
        }
        char c = 0;
        if (read(fd, &c, 1) != 1) {
            return std::string();
        }
        if (c == '\n') {
            return line;
        }
        line += c;
    }
    return std::string();
}

// The first line the child writes to `path`, without its end, once it is whole; "" when the
// child ends first or none comes in time.
std::string firstLineOfFile(const std::string& path, ChildProcess& child) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMilliseconds);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string text = fileText(path);
        const std::size_t end = text.find('\n');
        if (end != std::string::npos) {
            return text.substr(0, end);
        }
        if (!child.running()) {
            return std::string();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::string();
}

void stop(pid_t pid) {
    if (pid <= 0) {
        return;
    }
    kill(pid, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

PrivateSessionBus::PrivateSessionBus(const SessionBusOptions& options) {
    std::string folder = options.folder;
    if (folder.empty()) {
        m_ownFolder = std::make_unique<ScopedTempDir>("quillon-bus");
        folder = m_ownFolder->path();
    }
    std::error_code ignored;
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ignored);
    }
    if (folder.empty() || !std::filesystem::is_directory(folder, ignored)) {
        m_error = "no folder for the bus";
        return;
    }
    const std::string config = folder + "/session.conf";
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                             "Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig>\n"
                             "  <type>session</type>\n"
                             "  <listen>unix:dir="
                          << folder
                          << "</listen>\n"
                             "  <auth>EXTERNAL</auth>\n"
                             "  <policy context=\"default\">\n"
                             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                             "    <allow eavesdrop=\"true\"/>\n"
                             "    <allow own=\"*\"/>\n"
                             "  </policy>\n"
                             "</busconfig>\n";
    // The daemon writes its address once it listens.
    ChildOptions daemon;
    daemon.arguments = {"/usr/bin/dbus-daemon", "--config-file=" + config, "--nofork",
                        "--nopidfile", "--print-address=1"};
    daemon.outputFile = folder + "/address";
    daemon.errorFile = folder + "/bus.err";
    m_daemon = std::make_unique<ChildProcess>(daemon);
    if (!m_daemon->started()) {
        m_error = "dbus-daemon did not start";
        return;
    }
    m_address = firstLineOfFile(daemon.outputFile, *m_daemon);
    if (m_address.empty()) {
        m_error = "dbus-daemon gave no address: " + fileText(daemon.errorFile);
        return;
    }
    if (options.namedInThisProcess) {
        m_variable = std::make_unique<ScopedEnvironmentVariable>("DBUS_SESSION_BUS_ADDRESS",
                                                                 m_address.c_str());
    }
}

PrivateSessionBus::~PrivateSessionBus() {
    m_variable.reset();
    m_daemon.reset();
}

NotificationRecorder::NotificationRecorder(bool bodyMarkup)
    : m_record(m_folder.file("notifications.jsonl")) {
    std::vector<std::string> arguments{"/usr/bin/python3", NOTIFICATION_RECORDER, m_record};
    if (bodyMarkup) {
        arguments.push_back("body-markup");
    }
    Child recorder = spawn(arguments);
    m_pid = recorder.pid;
    m_stdin = recorder.input;
    if (recorder.output < 0) {
        m_error = "the notification recorder did not start";
        return;
    }
    m_started = firstLine(recorder.output) == "ready";
    close(recorder.output);
    if (!m_started) {
        m_error = "the notification recorder did not own the name (python3-dbus, python3-gi?)";
    }
}

NotificationRecorder::~NotificationRecorder() {
    if (m_stdin >= 0) {
        close(m_stdin);
    }
    stop(m_pid);
}

std::vector<RecordedNotification> NotificationRecorder::notifications() const {
    std::vector<RecordedNotification> all;
    std::ifstream file(m_record);
    for (std::string line; std::getline(file, line);) {
        rapidjson::Document read;
        read.Parse(line.c_str());
        if (!read.IsObject()) {
            continue;  // written whole before each answer: a part line is none
        }
        RecordedNotification notification;
        notification.app = read["app"].GetString();
        notification.replacesId = read["replaces_id"].GetUint();
        notification.id = read["id"].GetUint();
        notification.summary = read["summary"].GetString();
        notification.body = read["body"].GetString();
        for (const rapidjson::Value& action : read["actions"].GetArray()) {
            notification.actions.emplace_back(action.GetString());
        }
        all.push_back(std::move(notification));
    }
    return all;
}

bool NotificationRecorder::invoke(std::uint32_t id, const std::string& action) {
    const std::string line = "invoke " + std::to_string(id) + " " + action + "\n";
    return m_stdin >= 0 &&
           write(m_stdin, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}
