#pragma once

// What the user is told about an HTTP status of the service, and at which log level.
struct StatusMessage {
    const char* text;
    int level;
};

StatusMessage statusMessage(unsigned status);

// The status of a request refused because its rate-limit window is spent.
inline constexpr unsigned kTooManyRequests = 429;
