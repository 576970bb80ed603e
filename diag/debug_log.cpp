#include "diag/debug_log.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool g_debugEnabled = false;
LogSink g_logSink;
SinkRouter g_sinkRouter;

void writeLine(std::string_view name, std::string_view message, std::string_view value) {
    // One write per line, flushed at once, so the output is complete at any moment.
    std::string line;
    line.reserve(name.size() + message.size() + value.size() + 6);
    line.append(name).append(": ").append(message).append(" (").append(value).append(")\n");
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

void debugLog(std::string_view name, std::string_view message, std::string_view value, int level) {
    if (level <= 2 && g_debugEnabled) {
        writeLine(name, message, value);
    }
    if (level == 0 && g_logSink) {
        if (!g_sinkRouter) {
            g_logSink(name, message, value);
            return;
        }
        g_sinkRouter(
            [name = std::string(name), message = std::string(message), value = std::string(value)] {
                if (g_logSink) {
                    g_logSink(name, message, value);
                }
            });
    }
}

void setSinkRouter(SinkRouter router) {
    g_sinkRouter = std::move(router);
}

void routeSinkCall(std::function<void()> sinkCall) {
    if (g_sinkRouter) {
        g_sinkRouter(std::move(sinkCall));
    } else if (sinkCall) {
        sinkCall();
    }
}

void debugLog(std::string_view name, std::string_view message, std::int32_t value, int level) {
    // The number is formatted only when someone will read it.
    bool printed = level <= 2 && g_debugEnabled;
    bool sunk = level == 0 && g_logSink;
    if (printed || sunk) {
        debugLog(name, message, std::string_view(std::to_string(value)), level);
    }
}

void setLogSink(LogSink sink) {
    g_logSink = std::move(sink);
}

void evaluateDebugArgument(int argc, const char* const* argv) {
    if (argc >= 2 && argv[1] != nullptr && std::strcmp(argv[1], "debug") == 0) {
        g_debugEnabled = true;
    }
}

void setDebugEnabled(bool enabled) {
    g_debugEnabled = enabled;
}

bool debugEnabled() {
    return g_debugEnabled;
}
