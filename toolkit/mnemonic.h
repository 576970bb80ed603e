#pragma once

#include <string>
#include <string_view>

namespace tk::detail {

// A label whose underscore marks the shortcut letter, as Qt writes it: "_Send" becomes
// "&Send"; a literal "&" is doubled; two underscores stand for one shown underscore.
std::string labelWithMnemonic(std::string_view label);

// The label as it reads, its underscores left out: "_Send" becomes "Send".
std::string labelWithoutMnemonic(std::string_view label);

}  // namespace tk::detail
