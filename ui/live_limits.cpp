/*
 * Stores rate-limit windows per account and endpoint, and turns them into refresh pauses and
 * notices. noteRateLimit records the latest limit, refreshPausedUntil reads it back, and
 * loadAgainNotice names the endpoint and the local time its window ends.
 */
#include "ui/live_limits.h"

#include "platform/time_zone.h"

namespace {

constexpr std::time_t kStandardWindow = 15 * 60;

struct EndpointName {
    std::string_view path;
    const char* name;
};

constexpr EndpointName kNames[] = {
    {kHomePath, "Home"},
    {kMentionsPath, "Mentions"},
    {"/1.1/statuses/user_timeline.json", "The user's timeline"},
    {"/1.1/users/show.json", "The user's timeline"},
    {"/1.1/search/tweets.json", "The tweet search"},
    {"/1.1/users/search.json", "The user search"},
};

}  // namespace

void noteRateLimit(AccountLive& account, const RateLimit& limit, std::time_t now) {
    WindowLimit& window = account.limits[limit.endpoint];
    window.limit = limit.limit;
    window.remaining = limit.remaining;
    // The reset is moved to the local clock by subtracting clockOffset; without a reset the window
    // is taken to end fifteen minutes from now.
    window.endsAt = limit.reset != 0 ? limit.reset - limit.clockOffset : now + kStandardWindow;
}

std::time_t refreshPausedUntil(const AccountLive& account, std::string_view endpoint,
                               std::time_t now) {
    const auto found = account.limits.find(std::string(endpoint));
    if (found == account.limits.end()) {
        return 0;
    }
    const WindowLimit& window = found->second;
    // No pause for a negative remaining, for more than kRequestsLeftToTheUser requests left, or
    // for a window that has ended; otherwise refreshing waits until endsAt.
    if (window.remaining < 0 || window.remaining > kRequestsLeftToTheUser || window.endsAt <= now) {
        return 0;
    }
    return window.endsAt;
}

std::string timelineName(std::string_view endpoint) {
    for (const EndpointName& known : kNames) {
        if (known.path == endpoint) {
            return known.name;
        }
    }
    // Endpoints that kNames does not list get this generic name.
    return "The page";
}

std::string loadAgainNotice(std::string_view endpoint, std::time_t endsAt) {
    return timelineName(endpoint) + " can be loaded again at " + platform::userClockText(endsAt);
}
