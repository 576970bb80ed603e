#include "diag/progress.h"

#include <cstdint>
#include <mutex>
#include <vector>

#include "diag/debug_log.h"

namespace {

constexpr const char* kName = "setProgress";

struct ProgressTracker {
    std::vector<std::uint32_t> levelMaxima;
    std::vector<float> savedStates;
    std::vector<float> stepSizes;
    float currentState = 0;
    float total = 0;
    std::int32_t lastReported = 0;
    ProgressSink sink;
};

ProgressTracker g_tracker;
// Reports may come from the thread that loads a page while the input thread reads the total.
std::recursive_mutex g_trackerMutex;

// Truncation toward zero that saturates instead of overflowing on absurd reports.
std::int32_t truncated(float v) {
    if (!(v > -2147483648.0f)) {
        return v != v ? 0 : INT32_MIN;
    }
    if (v >= 2147483648.0f) {
        return INT32_MAX;
    }
    return static_cast<std::int32_t>(v);
}

// The share of a percent that single-precision sums may lose on their way to a whole number:
// six steps of 16.666666 add up to 99.99999, which is a finished 100, not 99. Far below any
// step a gauge shows, far above the error of a few thousand sums.
constexpr float kSummingSlack = 0.01f;

// The total as the gauge shows it: whole percents, truncated, with the summing error forgiven.
float shownTotal(float total) {
    return total + kSummingSlack;
}

std::uint32_t truncatedUnsigned(float v) {
    if (!(v > 0.0f)) {
        return 0;
    }
    if (v >= 4294967296.0f) {
        return UINT32_MAX;
    }
    return static_cast<std::uint32_t>(v);
}

void openLevel(ProgressTracker& t, std::uint32_t max) {
    float step = t.stepSizes.empty() ? static_cast<float>(100.0 / max) : t.stepSizes.back() / max;
    t.levelMaxima.push_back(max);
    t.savedStates.push_back(t.currentState);
    t.stepSizes.push_back(step);
    t.currentState = 0;
}

void closeLevel(ProgressTracker& t) {
    t.levelMaxima.pop_back();
    t.currentState = t.savedStates.back() + 1;
    t.savedStates.pop_back();
    t.stepSizes.pop_back();
    if (t.levelMaxima.empty()) {
        // The gauge keeps its last value until the next report.
        t.total = 0;
    }
}

}  // namespace

void setProgress(std::uint32_t state, std::uint32_t max) {
    const std::lock_guard<std::recursive_mutex> lock(g_trackerMutex);
    ProgressTracker& t = g_tracker;
    debugLog(kName, "Max", static_cast<std::int32_t>(max), 2);
    debugLog(kName, "state", static_cast<std::int32_t>(state), 2);

    if (max == 0 && !t.levelMaxima.empty()) {
        max = t.levelMaxima.back();
    }
    if (max == 0 && state == 0) {
        return;
    }
    if (state == 0) {
        openLevel(t, max);
    }
    if (t.stepSizes.empty()) {
        // A step reported while no level is open has nothing to be measured against.
        return;
    }

    float change = static_cast<float>(state) - t.currentState;
    float stepSize = t.stepSizes.back();
    t.total += change * stepSize;

    debugLog(kName, "Progress changed by", truncated(change), 2);
    debugLog(kName, "Stepsize", truncated(stepSize), 2);
    debugLog(kName, "Setting progress", truncated(t.total), 2);

    const float shown = shownTotal(t.total);
    if (static_cast<float>(t.lastReported) > shown) {
        debugLog(kName, "Progress jumped back", truncated(shown), 1);
    }
    t.lastReported = truncated(shown);
    if (t.sink) {
        routeSinkCall([percent = truncatedUnsigned(shown)] {
            if (g_tracker.sink) {
                g_tracker.sink(percent);
            }
        });
    }

    if (state == max) {
        closeLevel(t);
    } else {
        t.currentState = static_cast<float>(state);
    }
}

void setProgressSink(ProgressSink sink) {
    const std::lock_guard<std::recursive_mutex> lock(g_trackerMutex);
    g_tracker.sink = std::move(sink);
}

float progressTotal() {
    const std::lock_guard<std::recursive_mutex> lock(g_trackerMutex);
    return g_tracker.total;
}

std::size_t progressDepth() {
    const std::lock_guard<std::recursive_mutex> lock(g_trackerMutex);
    return g_tracker.levelMaxima.size();
}

void resetProgress() {
    const std::lock_guard<std::recursive_mutex> lock(g_trackerMutex);
    ProgressSink sink = std::move(g_tracker.sink);
    g_tracker = ProgressTracker{};
    g_tracker.sink = std::move(sink);
}
