#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "diag/debug_log.h"

// Collects the level-0 messages (what the status line would show) while it lives.
class StatusRecorder {
public:
    struct Line {
        std::string name;
        std::string message;
        std::string value;
    };

    StatusRecorder() {
        setLogSink([this](std::string_view name, std::string_view message, std::string_view value) {
            m_lines.push_back({std::string(name), std::string(message), std::string(value)});
        });
    }
    ~StatusRecorder() { setLogSink(nullptr); }
    StatusRecorder(const StatusRecorder&) = delete;
    StatusRecorder& operator=(const StatusRecorder&) = delete;

    const std::vector<Line>& lines() const { return m_lines; }
    std::string last() const { return m_lines.empty() ? std::string() : m_lines.back().message; }
    bool contains(std::string_view message) const {
        for (const Line& line : m_lines) {
            if (line.message == message) {
                return true;
            }
        }
        return false;
    }
    void clear() { m_lines.clear(); }

private:
    std::vector<Line> m_lines;
};
