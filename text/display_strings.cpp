#include "text/display_strings.h"

#include <cstring>
#include <new>
#include <utility>

namespace {

std::vector<HeapText> g_displayStrings;

}  // namespace

const std::vector<HeapText>& displayStrings() {
    return g_displayStrings;
}

void addDisplayString(HeapText text) {
    if (text) {
        g_displayStrings.push_back(std::move(text));
    }
}

const char* newDisplayString(const char* text, std::size_t length) {
    HeapText copy(new (std::nothrow) char[length + 1]);
    if (!copy) {
        return nullptr;
    }
    if (length > 0) {
        std::memcpy(copy.get(), text, length);
    }
    copy[length] = '\0';
    const char* result = copy.get();
    g_displayStrings.push_back(std::move(copy));
    return result;
}

const char* newDisplayStringFrom(const char* text) {
    return text != nullptr ? newDisplayString(text, std::strlen(text)) : nullptr;
}

void releaseDisplayStrings() {
    g_displayStrings.clear();
}
