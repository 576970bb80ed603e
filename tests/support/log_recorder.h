#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "diag/debug_log.h"

// Records the debug log while it lives; the one recorder of every test.
//
// The level-0 lines (what the status line would show) are always recorded, as they were
// logged (`shown`) and as lines "name: message (value)" (`userLines`). Every line written
// is recorded as well: by default only while an action runs under record(), so that test
// failures printed between actions stay visible; with Scope::EveryLine for the recorder's
// whole life, with the debug switch on. Only one recorder may live at a time: it owns the
// process's log sink and standard output.
class LogRecorder {
public:
    enum class Scope { UserLines, EveryLine };

    // One level-0 line as it was logged.
    struct Line {
        std::string name;
        std::string message;
        std::string value;
    };

    explicit LogRecorder(Scope scope = Scope::UserLines) : m_scope(scope) {
        setLogSink([this](std::string_view name, std::string_view message, std::string_view value) {
            m_shown.push_back({std::string(name), std::string(message), std::string(value)});
            m_userLines.push_back(format(name, message, value));
        });
        if (m_scope == Scope::EveryLine) {
            startCapture();
        }
    }
    ~LogRecorder() {
        finishCapture();
        setLogSink(nullptr);
    }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    static std::string format(std::string_view name, std::string_view message,
                              std::string_view value) {
        return std::string(name) + ": " + std::string(message) + " (" + std::string(value) + ")";
    }

    // Runs the action with the debug log on and keeps every line it writes.
    template <typename Action>
    auto record(Action&& action) {
        if (m_scope == Scope::EveryLine) {
            return action();
        }
        startCapture();
        struct Finish {
            LogRecorder* recorder;
            ~Finish() { recorder->finishCapture(); }
        } finish{this};
        return action();
    }

    // Every line written so far (in "name: message (value)" form, without line ends).
    const std::vector<std::string>& lines() {
        if (m_capturing && m_scope == Scope::EveryLine) {
            finishCapture();
            startCapture();
        }
        return m_lines;
    }
    // Every line written so far, each with its line end: for searching the whole log.
    std::string text() {
        std::string all;
        for (const std::string& line : lines()) {
            all.append(line).append(1, '\n');
        }
        return all;
    }
    bool wrote(const std::string& line) { return contains(lines(), line); }
    // Written, but below level 0: the user does not see it.
    bool wroteQuietly(const std::string& line) { return wrote(line) && !showedUser(line); }

    // The level-0 lines.
    const std::vector<Line>& shown() const { return m_shown; }
    const std::vector<std::string>& userLines() const { return m_userLines; }
    std::string lastUserLine() const { return m_userLines.empty() ? "" : m_userLines.back(); }
    bool showedUser(const std::string& line) const { return contains(m_userLines, line); }
    // The message of the last level-0 line: what the status line shows in the end.
    std::string lastShown() const { return m_shown.empty() ? "" : m_shown.back().message; }
    bool showed(std::string_view message) const {
        return std::any_of(m_shown.begin(), m_shown.end(),
                           [&](const Line& line) { return line.message == message; });
    }

private:
    static bool contains(const std::vector<std::string>& all, const std::string& line) {
        return std::find(all.begin(), all.end(), line) != all.end();
    }
    void startCapture() {
        setDebugEnabled(true);
        ::testing::internal::CaptureStdout();
        m_capturing = true;
    }
    void finishCapture() {
        if (!m_capturing) {
            return;
        }
        m_capturing = false;
        std::istringstream out(::testing::internal::GetCapturedStdout());
        setDebugEnabled(false);
        for (std::string line; std::getline(out, line);) {
            m_lines.push_back(line);
        }
    }

    Scope m_scope;
    bool m_capturing = false;
    std::vector<std::string> m_lines;
    std::vector<Line> m_shown;
    std::vector<std::string> m_userLines;
};
