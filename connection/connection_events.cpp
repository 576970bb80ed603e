/*
 * Holds the handlers the program installs and raises each event by handing a call to the input
 * level. The handler is looked up only when that call runs, so setting or clearing the handlers
 * after an event was raised decides whether it reaches one.
 */
#include "connection/connection_events.h"

#include <memory>
#include <mutex>
#include <utility>

#include "connection/input_level.h"

namespace {

// Set and cleared on the input thread, read there only: events run at the input level.
ConnectionEvents g_events;

// `member` picks the handler through a pointer to member; `value` is moved into the posted call so
// each delivery carries its own record, and an empty handler is skipped.
template <class Member, class Value>
void deliver(Member member, Value value) {
    reportAtInputLevel([member, value = std::move(value)] {
        if (const auto& handler = g_events.*member) {
            handler(value);
        }
    });
}

}  // namespace

void setConnectionEvents(ConnectionEvents events) {
    g_events = std::move(events);
}

void clearConnectionEvents() {
    g_events = ConnectionEvents{};
}

void reportProgress(std::uint32_t percent) {
    deliver(&ConnectionEvents::progress, percent);
}

void reportStatus(std::string_view text) {
    deliver(&ConnectionEvents::status, std::string(text));
}

void reportPageStored(StoredPage page) {
    deliver(&ConnectionEvents::pageStored, std::move(page));
}

void reportRateLimit(RateLimit limit) {
    deliver(&ConnectionEvents::rateLimit, std::move(limit));
}

void reportWriteDone(WriteOutcome outcome) {
    deliver(&ConnectionEvents::writeDone, std::move(outcome));
}
