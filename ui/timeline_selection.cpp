#include "ui/timeline_selection.h"

#include <cstring>
#include <memory>

#include "ui/view_state.h"

void setTimelineKind(int kind) {
    viewState().timelineKind = kind;
}

int timelineKind() {
    return viewState().timelineKind;
}

void setSearchPhrase(const char* text, int length) {
    if (text == nullptr) {
        viewState().searchPhrase.reset();
        return;
    }
    const std::size_t size = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
    // The copy is made before the old phrase goes, so that the phrase may be set from itself.
    auto copy = std::make_unique<char[]>(size + 1);
    std::memcpy(copy.get(), text, size);
    copy[size] = '\0';
    viewState().searchPhrase = std::move(copy);
}

const char* searchPhrase() {
    return viewState().searchPhrase.get();
}

void releaseSearchPhrase() {
    viewState().searchPhrase.reset();
}
