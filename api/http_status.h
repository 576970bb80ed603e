#pragma once

#include <string>

// What the user is told about an HTTP status of the service, and at which log level.
struct StatusMessage {
    const char* text;
    int level;
};

StatusMessage statusMessage(unsigned status);

// The service explains a refusal in a JSON body {"errors":[{"code":…,"message":…}]};
// this returns the first message, or an empty text when the body carries none.
std::string serviceErrorText(const std::string& body);
