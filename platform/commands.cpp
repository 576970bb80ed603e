#include "platform/commands.h"

#include <QProcess>
#include <QStringList>

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "diag/debug_log.h"
#include "platform/desktop_programs.h"
#include "text/charset.h"
#include "text/text_util.h"

extern char** environ;

namespace platform {

namespace {

constexpr std::string_view kUrlDevice = "URL:";

// Runs the words as a program and its arguments and waits for it.
int spawnAndWait(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (const std::string& word : words) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const int failed = posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ);
    if (failed != 0) {
        debugLog("runCommand", "Cannot start", words.front(), 1);
        return -1;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool isWebAddress(std::string_view address) {
    return startsWithIgnoringCase(address, "http://") ||
           startsWithIgnoringCase(address, "https://");
}

}  // namespace

std::vector<std::string> splitCommand(std::string_view command) {
    std::vector<std::string> words;
    std::size_t position = 0;
    while (position < command.size()) {
        const std::size_t start = command.find_first_not_of(" \t", position);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(command.find_first_of(" \t", start), command.size());
        words.emplace_back(command.substr(start, end - start));
        position = end;
    }
    return words;
}

namespace {

// The words of the command with the system's own viewer replaced by the desktop's and the
// argument added; nothing for an empty command.
std::vector<std::string> commandWords(std::string_view command, const char* argument) {
    std::vector<std::string> words = splitCommand(command);
    if (words.empty()) {
        return words;
    }
    if (equalsIgnoringCase(words.front(), "Multiview")) {
        std::vector<std::string> viewer = splitCommand(viewerProgram());
        viewer.insert(viewer.end(), words.begin() + 1, words.end());
        words = std::move(viewer);
    }
    if (argument != nullptr) {
        words.emplace_back(argument);
    }
    return words;
}

}  // namespace

int runCommand(std::string_view command, const char* argument) {
    const std::vector<std::string> first = splitCommand(command);
    if (first.empty()) {
        return -1;
    }
    if (equalsIgnoringCase(first.front(), "sys:prefs/openurl")) {
        editLinkProgram();
        return 0;
    }
    return spawnAndWait(commandWords(command, argument));
}

bool startCommand(std::string_view command, const char* argument) {
    const std::vector<std::string> words = commandWords(command, argument);
    if (words.empty()) {
        return false;
    }
    QStringList arguments;
    for (std::size_t i = 1; i < words.size(); ++i) {
        arguments << QString::fromLocal8Bit(words[i].c_str());
    }
    if (!QProcess::startDetached(QString::fromLocal8Bit(words.front().c_str()), arguments)) {
        debugLog("startCommand", "Cannot start", words.front(), 1);
        return false;
    }
    return true;
}

bool openName(std::string_view name) {
    if (!startsWithIgnoringCase(name, kUrlDevice)) {
        debugLog("openName", "Not an address", name, 1);
        return false;
    }
    const std::string_view address = name.substr(kUrlDevice.size());
    if (!isWebAddress(address)) {
        debugLog("openName", "Only web addresses (http, https) are opened", "", 0);
        return false;
    }
    const std::vector<std::string> words = splitCommand(linkProgram());
    QStringList arguments;
    for (std::size_t i = 1; i < words.size(); ++i) {
        arguments << QString::fromLocal8Bit(words[i].c_str());
    }
    // Addresses are in the system character set; browsers take them in UTF-8.
    std::string utf8Address;
    convertString(utf8Address, std::string(address), false);
    arguments << QString::fromStdString(utf8Address);
    if (!QProcess::startDetached(QString::fromLocal8Bit(words.front().c_str()), arguments)) {
        debugLog("openName", "Cannot start the web browser", words.front(), 0);
        return false;
    }
    return true;
}

}  // namespace platform
