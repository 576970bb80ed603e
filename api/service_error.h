#pragma once

#include <string>

// The service explains a refusal in a JSON body {"errors":[{"code":…,"message":…}]};
// this returns the first message, or an empty text when the body carries none.
std::string serviceErrorText(const std::string& body);
