#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "diag/debug_log.h"

// Records the debug log while it lives: every line written (debug switch on) and, apart,
// the level-0 lines the user sees. Lines read "name: message (value)".
class LogCapture {
public:
    LogCapture() {
        setDebugEnabled(true);
        setLogSink([this](std::string_view name, std::string_view message, std::string_view value) {
            m_userLines.push_back(format(name, message, value));
        });
        ::testing::internal::CaptureStdout();
    }
    ~LogCapture() {
        finish();
        setLogSink(nullptr);
        setDebugEnabled(false);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static std::string format(std::string_view name, std::string_view message,
                              std::string_view value) {
        return std::string(name) + ": " + std::string(message) + " (" + std::string(value) + ")";
    }

    // Every line written so far.
    const std::vector<std::string>& lines() {
        finish();
        ::testing::internal::CaptureStdout();
        m_capturing = true;
        return m_lines;
    }
    const std::vector<std::string>& userLines() const { return m_userLines; }

    bool wrote(const std::string& line) { return contains(lines(), line); }
    bool showedUser(const std::string& line) const { return contains(m_userLines, line); }
    // Written, but below level 0: the user does not see it.
    bool wroteQuietly(const std::string& line) { return wrote(line) && !showedUser(line); }

private:
    static bool contains(const std::vector<std::string>& all, const std::string& line) {
        return std::find(all.begin(), all.end(), line) != all.end();
    }
    void finish() {
        if (!m_capturing) {
            return;
        }
        m_capturing = false;
        std::istringstream out(::testing::internal::GetCapturedStdout());
        for (std::string line; std::getline(out, line);) {
            m_lines.push_back(line);
        }
    }

    bool m_capturing = true;
    std::vector<std::string> m_lines;
    std::vector<std::string> m_userLines;
};
