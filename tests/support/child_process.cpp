#include "tests/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/support/scoped_temp_dir.h"

extern char** environ;

namespace {

// The test program's environment with the options' changes, as "NAME=value" texts.
std::vector<std::string> environmentFor(const ChildOptions& options) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos) {
            variables[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    for (const auto& [name, value] : options.environment) {
        if (value) {
            variables[name] = *value;
        } else {
            variables.erase(name);
        }
    }
    std::vector<std::string> texts;
    for (const auto& [name, value] : variables) {
        texts.push_back(name + "=" + value);
    }
    return texts;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

int openForWriting(const std::string& path) {
    return ::open(path.empty() ? "/dev/null" : path.c_str(),
                  O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
}

}  // namespace

ChildProcess::ChildProcess(const ChildOptions& options) {
    if (options.arguments.empty()) {
        return;
    }
    // Everything the child needs is made before fork: between fork and exec it only calls
    // what is safe in a copy of a process with threads.
    std::vector<std::string> arguments = options.arguments;
    std::vector<std::string> environment = environmentFor(options);
    const std::vector<char*> argv = pointersTo(arguments);
    const std::vector<char*> envp = pointersTo(environment);
    std::string program = arguments.front();
    if (program.find('/') == std::string::npos) {
        const char* path = std::getenv("PATH");
        std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
        for (std::string folder; std::getline(folders, folder, ':');) {
            const std::string candidate = folder + "/" + arguments.front();
            if (::access(candidate.c_str(), X_OK) == 0) {
                program = candidate;
                break;
            }
        }
    }
    int inputPipe[2] = {-1, -1};
    if (options.input && ::pipe2(inputPipe, O_CLOEXEC) != 0) {
        return;
    }
    const int input = options.input ? inputPipe[0] : ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int output = openForWriting(options.outputFile);
    const int error = options.errorFile.empty() ? -1 : openForWriting(options.errorFile);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) {
            ::_exit(127);
        }
        ::dup2(input, 0);
        ::dup2(output, 1);
        if (error >= 0) {
            ::dup2(error, 2);
        }
        if (!options.workingDir.empty() && ::chdir(options.workingDir.c_str()) != 0) {
            ::_exit(127);
        }
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(input);
    ::close(output);
    if (error >= 0) {
        ::close(error);
    }
    if (options.input) {
        if (pid > 0) {
            const std::string& text = *options.input;
            std::size_t written = 0;
            while (written < text.size()) {
                const ssize_t n =
                    ::write(inputPipe[1], text.data() + written, text.size() - written);
                if (n <= 0 && errno != EINTR) {
                    break;
                }
                written += n > 0 ? static_cast<std::size_t>(n) : 0;
            }
        }
        ::close(inputPipe[1]);
    }
    m_pid = pid;
}

ChildProcess::~ChildProcess() {
    if (running()) {
        signal(SIGKILL);
    }
    wait();
}

int ChildProcess::wait() {
    if (m_pid <= 0) {
        return -1;
    }
    if (!m_status) {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0) {
            if (errno != EINTR) {
                return -1;
            }
        }
        m_status = status;
    }
    return WIFEXITED(*m_status) ? WEXITSTATUS(*m_status) : 128 + WTERMSIG(*m_status);
}

bool ChildProcess::running() {
    if (m_pid <= 0 || m_status) {
        return false;
    }
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_status = status;
        return false;
    }
    return true;
}

bool ChildProcess::signal(int number) const {
    return m_pid > 0 && !m_status && ::kill(m_pid, number) == 0;
}

int runProgram(ChildOptions options, std::string* output) {
    ScopedTempDir folder("quillon-child");
    if (output != nullptr) {
        options.outputFile = folder.file("output");
    }
    ChildProcess child(options);
    const int code = child.wait();
    if (output != nullptr) {
        *output = fileText(options.outputFile);
    }
    return code;
}

std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
