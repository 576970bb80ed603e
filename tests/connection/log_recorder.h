#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "diag/debug_log.h"

// Records the debug log as lines "name: message (value)". The level-0 lines (what the user
// sees) are recorded all the time; every line only while an action runs under record(),
// so that test failures, printed between actions, stay visible.
class LogRecorder {
public:
    LogRecorder() {
        setLogSink([this](std::string_view name, std::string_view message, std::string_view value) {
            m_userLines.push_back(format(name, message, value));
        });
    }
    ~LogRecorder() { setLogSink(nullptr); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    static std::string format(std::string_view name, std::string_view message,
                              std::string_view value) {
        return std::string(name) + ": " + std::string(message) + " (" + std::string(value) + ")";
    }

    // Runs the action with the debug log on and keeps every line it writes.
    template <typename Action>
    auto record(Action&& action) {
        setDebugEnabled(true);
        ::testing::internal::CaptureStdout();
        struct Finish {
            LogRecorder* recorder;
            ~Finish() {
                std::istringstream out(::testing::internal::GetCapturedStdout());
                setDebugEnabled(false);
                for (std::string line; std::getline(out, line);) {
                    recorder->m_lines.push_back(line);
                }
            }
        } finish{this};
        return action();
    }

    const std::vector<std::string>& lines() const { return m_lines; }
    const std::vector<std::string>& userLines() const { return m_userLines; }
    std::string lastUserLine() const { return m_userLines.empty() ? "" : m_userLines.back(); }

    bool wrote(const std::string& line) const { return contains(m_lines, line); }
    bool showedUser(const std::string& line) const { return contains(m_userLines, line); }
    // Written, but below level 0: the user does not see it.
    bool wroteQuietly(const std::string& line) const { return wrote(line) && !showedUser(line); }

private:
    static bool contains(const std::vector<std::string>& all, const std::string& line) {
        return std::find(all.begin(), all.end(), line) != all.end();
    }

    std::vector<std::string> m_lines;
    std::vector<std::string> m_userLines;
};
