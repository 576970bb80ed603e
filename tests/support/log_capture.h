#pragma once

#include "tests/support/log_recorder.h"

// The former name of a LogRecorder that records every line for its whole life; kept only
// until the last tests that use it write LogRecorder log(LogRecorder::Scope::EveryLine).
struct LogCapture : LogRecorder {
    LogCapture() : LogRecorder(Scope::EveryLine) {}
};
