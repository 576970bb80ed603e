#include "tests/support/private_keyring.h"

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "tests/support/scoped_temp_dir.h"

namespace {

constexpr const char* kService = "Quillon";
constexpr const char* kPassword = "keyring password of the test";
constexpr const char* kLoginCollection = "/org/freedesktop/secrets/collection/login";
// How long a daemon may take to answer on the bus, on a busy machine.
constexpr int kStartAttempts = 600;
constexpr auto kStartPause = std::chrono::milliseconds(50);

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    return c == '+' ? 62 : c == '/' ? 63 : -1;
}

std::string fromBase64(const std::string& text) {
    std::string bytes;
    int bits = 0;
    unsigned value = 0;
    for (const char c : text) {
        const int digit = base64Value(c);
        if (digit < 0) {
            continue;
        }
        value = (value << 6) | static_cast<unsigned>(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((value >> bits) & 0xff);
        }
    }
    return bytes;
}

}  // namespace

PrivateKeyring::PrivateKeyring(std::string folder) : m_folder(std::move(folder)) {
    m_started = start();
}

PrivateKeyring::~PrivateKeyring() {
    if (m_keyring) {
        m_keyring->signal(SIGCONT);
    }
    m_keyring.reset();
    m_bus.reset();
}

namespace {

ScopedTempDir* g_programKeyringFolder = nullptr;

void removeProgramKeyringFolder() {
    delete g_programKeyringFolder;
}

}  // namespace

PrivateKeyring& PrivateKeyring::forTheWholeProgram() {
    // Never destroyed: its daemons end after the program, killed as it dies.
    static PrivateKeyring* keyring = [] {
        g_programKeyringFolder = new ScopedTempDir("quillon-keyring");
        std::atexit(removeProgramKeyringFolder);
        return new PrivateKeyring(g_programKeyringFolder->path());
    }();
    return *keyring;
}

std::vector<std::pair<std::string, std::optional<std::string>>> PrivateKeyring::environment()
    const {
    return {{"DBUS_SESSION_BUS_ADDRESS", busAddress()}, {"XDG_CURRENT_DESKTOP", std::nullopt},
            {"DESKTOP_SESSION", std::nullopt},          {"KDE_FULL_SESSION", std::nullopt},
            {"KDE_SESSION_VERSION", std::nullopt},      {"GNOME_KEYRING_CONTROL", std::nullopt}};
}

void PrivateKeyring::useInThisProcess() const {
    for (const auto& [name, value] : environment()) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
}

bool PrivateKeyring::start() {
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    for (const char* sub : {"/data", "/run", "/home"}) {
        ::mkdir((m_folder + sub).c_str(), 0700);
    }
    // No service starts on the bus by itself: nothing but this keyring answers for the Secret
    // Service, and no password prompt appears.
    SessionBusOptions bus;
    bus.folder = m_folder;
    bus.namedInThisProcess = false;
    m_bus = std::make_unique<PrivateSessionBus>(bus);
    if (!m_bus->started()) {
        m_startError = "the private bus did not start: " + m_bus->error();
        return false;
    }

    ChildOptions keyring;
    keyring.arguments = {"gnome-keyring-daemon", "--foreground", "--components=secrets",
                         "--unlock"};
    keyring.environment = environment();
    keyring.environment.push_back({"XDG_DATA_HOME", m_folder + "/data"});
    keyring.environment.push_back({"XDG_RUNTIME_DIR", m_folder + "/run"});
    keyring.environment.push_back({"XDG_CONFIG_HOME", m_folder + "/home/.config"});
    keyring.environment.push_back({"HOME", m_folder + "/home"});
    keyring.input = kPassword;
    keyring.errorFile = m_folder + "/keyring.err";
    m_keyring = std::make_unique<ChildProcess>(keyring);
    if (!waitForService()) {
        m_startError = "the keyring did not start: " + fileText(m_folder + "/keyring.err");
        return false;
    }
    return true;
}

bool PrivateKeyring::waitForService() {
    for (int i = 0; i < kStartAttempts && m_keyring->running(); ++i) {
        std::string answer;
        if (busCall({"org.freedesktop.DBus", "/org/freedesktop/DBus",
                     "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"},
                    &answer) &&
            answer.find("boolean true") != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(kStartPause);
    }
    return false;
}

bool PrivateKeyring::busCall(const std::vector<std::string>& arguments, std::string* answer) const {
    ChildOptions call;
    call.arguments = {"dbus-send", "--bus=" + busAddress(), "--print-reply",
                      "--dest=" + arguments.at(0)};
    call.arguments.insert(call.arguments.end(), arguments.begin() + 1, arguments.end());
    call.errorFile = "/dev/null";
    return runProgram(call, answer) == 0;
}

bool PrivateKeyring::lock() {
    return busCall({"org.freedesktop.secrets", "/org/freedesktop/secrets",
                    "org.freedesktop.Secret.Service.Lock",
                    std::string("array:objpath:") + kLoginCollection});
}

bool PrivateKeyring::pause() {
    return m_keyring && m_keyring->signal(SIGSTOP);
}

bool PrivateKeyring::resume() {
    return m_keyring && m_keyring->signal(SIGCONT);
}

std::optional<std::string> PrivateKeyring::lookup(const std::string& entry) const {
    ChildOptions call;
    // The program keeps secrets as bytes, which the keychain library writes in base64.
    call.arguments = {"secret-tool", "lookup", "server", kService, "user", entry, "type", "base64"};
    call.environment = environment();
    call.errorFile = "/dev/null";
    std::string text;
    if (runProgram(call, &text) != 0) {
        return std::nullopt;
    }
    return fromBase64(text);
}

std::vector<std::string> PrivateKeyring::entries() const {
    ChildOptions call;
    call.arguments = {"secret-tool", "search", "--all", "server", kService};
    call.environment = environment();
    // secret-tool writes the attributes of what it finds on standard error.
    call.errorFile = m_folder + "/search.out";
    runProgram(call);
    const std::string text = fileText(call.errorFile);
    std::vector<std::string> found;
    std::istringstream lines(text);
    const std::string prefix = "attribute.user = ";
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(prefix, 0) == 0) {
            found.push_back(line.substr(prefix.size()));
        }
    }
    return found;
}
