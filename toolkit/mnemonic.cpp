#include "toolkit/mnemonic.h"

namespace tk::detail {

std::string labelWithMnemonic(std::string_view label) {
    std::string result;
    for (std::size_t k = 0; k < label.size(); ++k) {
        const char c = label[k];
        if (c == '&') {
            result += "&&";
        } else if (c == '_' && k + 1 < label.size() && label[k + 1] == '_') {
            result += '_';
            ++k;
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
