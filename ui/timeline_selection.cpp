#include "ui/timeline_selection.h"

#include <cstring>
#include <memory>

namespace {

int g_kind = kTimelineNone;
std::unique_ptr<char[]> g_searchPhrase;

}  // namespace

void setTimelineKind(int kind) {
    g_kind = kind;
}

int timelineKind() {
    return g_kind;
}

void setSearchPhrase(const char* text, int length) {
    if (text == nullptr) {
        g_searchPhrase.reset();
        return;
    }
    const std::size_t size = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
    // The copy is made before the old phrase goes, so that the phrase may be set from itself.
    auto copy = std::make_unique<char[]>(size + 1);
    std::memcpy(copy.get(), text, size);
    copy[size] = '\0';
    g_searchPhrase = std::move(copy);
}

const char* searchPhrase() {
    return g_searchPhrase.get();
}

void releaseSearchPhrase() {
    g_searchPhrase.reset();
}
