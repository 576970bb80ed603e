#pragma once

#include <cstdint>
#include <functional>

// The nested progress tracker behind the progress gauge.
//
// A report (0, n) opens a level of n steps; (k, n) reports step k; (n, n) closes the
// level. A level opened inside another fills exactly one step of the enclosing level.
// max 0 stands for the innermost open level's maximum.

using ProgressSink = std::function<void(std::uint32_t percent)>;

void setProgress(std::uint32_t state, std::uint32_t max);
void setProgressSink(ProgressSink sink);

// Overall progress in percent as the tracker holds it (0 while idle).
float progressTotal();
// Number of open levels.
std::size_t progressDepth();
// Back to the state at start: no open level, nothing reported; the sink stays.
void resetProgress();
