/*
 * Turns API client answers into reports: an installed observer files a rate-limit record after
 * each answer carrying limit headers, and a page report gives the counted tweets and their
 * bounding ids.
 */
#include "connection/answer_reports.h"

#include "api/api_client.h"
#include "api/http_status.h"
#include "connection/connection_events.h"
#include "data/json_data.h"
#include "text/text_util.h"

void reportRateLimitsOf(ApiClient& client, const std::string& account) {
    // The account is captured by reference, so the caller's string must live as long as the client
    // keeps this observer.
    client.setAnswerObserver([&account](const ApiClient& answered) {
        const RateLimitHeaders& headers = answered.lastRateLimit();
        if (!headers.present()) {
            return;
        }
        RateLimit limit;
        limit.endpoint = answered.lastRequestPath();
        limit.account = account;
        limit.limit = headers.limit;
        limit.remaining = headers.remaining;
        limit.reset = headers.reset;
        limit.clockOffset = answered.timeOffset();
        limit.refused = answered.lastResponseStatus() == kTooManyRequests;
        reportRateLimit(std::move(limit));
    });
}

void reportStoredPage(const ApiClient& client, const std::string& account, const JSONData& page,
                      bool fromNewest, std::uint32_t shown) {
    StoredPage stored;
    stored.endpoint = client.lastRequestPath();
    stored.account = account;
    stored.tweets = page.getTweetCount();
    // Tweets beyond those shown are not seen: they stay counted.
    if (shown > 0 && shown < stored.tweets) {
        stored.tweets = shown;
    }
    if (stored.tweets > 0) {
        stored.newestId = textOrEmpty(page.getTweetIDString(0));
        stored.oldestId = textOrEmpty(page.getTweetIDString(stored.tweets - 1));
    }
    stored.fromNewest = fromNewest;
    reportPageStored(std::move(stored));
}
