#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// A program that a test starts: a daemon the test needs, or the program under test run as a
// user runs it. It ends with the test program at the latest: it is killed when the test
// program dies, whatever way it dies.
struct ChildOptions {
    std::vector<std::string> arguments;  // the program (looked up in PATH) first
    // Set on top of the test program's environment; nullopt takes a variable away.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    std::string workingDir;            // empty: the test program's
    std::optional<std::string> input;  // written to standard input, which then closes
    std::string outputFile;            // standard output; empty: /dev/null
    std::string errorFile;             // standard error; empty: the test program's
};

class ChildProcess {
public:
    explicit ChildProcess(const ChildOptions& options);
    // Kills the program when it still runs, and waits for it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

    // Waits for the end: the exit code, or 128 plus the signal that ended it; -1 when it never
    // started.
    int wait();
    bool running();
    bool signal(int number) const;

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

// Runs a program to its end: its exit code as ChildProcess::wait gives it, and its standard
// output into `output` when given.
int runProgram(ChildOptions options, std::string* output = nullptr);

// The whole file ("" when it cannot be read).
std::string fileText(const std::string& path);
