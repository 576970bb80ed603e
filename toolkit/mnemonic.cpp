#include "toolkit/mnemonic.h"

namespace tk::detail {

std::string labelWithMnemonic(std::string_view label) {
    std::string result;
    for (const char c : label) {
        if (c == '&') {
            result += "&&";
        } else if (c == '_') {
            result += '&';
        } else {
            result += c;
        }
    }
    return result;
}

std::string labelWithoutMnemonic(std::string_view label) {
    std::string result;
    for (const char c : label) {
        if (c != '_') {
            result += c;
        }
    }
    return result;
}

}  // namespace tk::detail
