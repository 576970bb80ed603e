#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

// The debug log: one line per event on standard output while the debug switch is on,
// and every level-0 message (a message meant for the user) handed to the log sink.
//
// Levels: 0 user messages, 1 warnings, 2 detail; 3 and above are never written.

using LogSink =
    std::function<void(std::string_view name, std::string_view message, std::string_view value)>;

void debugLog(std::string_view name, std::string_view message, std::string_view value, int level);
void debugLog(std::string_view name, std::string_view message, std::int32_t value, int level);

void setLogSink(LogSink sink);

// Where the sinks run. Messages and progress may be reported on any thread; a router hands
// each call of a sink (log and progress alike) to the thread that owns what the sinks show.
// Without one the sinks run on the reporting thread. Set while no other thread reports.
using SinkRouter = std::function<void(std::function<void()> sinkCall)>;
void setSinkRouter(SinkRouter router);
// Runs `sinkCall` through the router, or at once without one.
void routeSinkCall(std::function<void()> sinkCall);

// The switch is on only when the first command-line argument is exactly "debug".
void evaluateDebugArgument(int argc, const char* const* argv);
void setDebugEnabled(bool enabled);
bool debugEnabled();
