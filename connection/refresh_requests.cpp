#include "connection/refresh_requests.h"

#include <memory>
#include <utility>

#include "api/api_client.h"
#include "api/http_status.h"
#include "connection/answer_reports.h"
#include "connection/background_requests.h"
#include "connection/connection_state.h"
#include "connection/input_level.h"
#include "connection/request_thread.h"
#include "connection/twitter.h"
#include "diag/debug_log.h"

namespace {

// The most entries one answer holds (the count asked for).
constexpr std::uint32_t kFullAnswer = 200;

struct RefreshState {
    // Input thread only.
    std::shared_ptr<BackgroundJob> inFlight;
    // The client lives on the refresh thread, kept from one refresh to the next so that its
    // connection to the service stays open; reset only once the thread has ended.
    std::unique_ptr<ApiClient> client;
    std::string clientAccount;  // the account its limits are reported for; refresh thread only
    RequestThread thread;
};

RefreshState& state() {
    static RefreshState instance;
    return instance;
}

TimelineNews ask(ApiClient& client, bool home, const std::string& sinceId, RefreshResult& cost) {
    TimelineNews news;
    news.asked = true;
    news.sinceId = sinceId;
    const bool got = home ? client.requestHomeSince(sinceId) : client.requestMentionsSince(sinceId);
    news.status = client.lastResponseStatus();
    news.windowSpent = news.status == kTooManyRequests;
    const ApiClient::TransferSizes sizes = client.lastTransferSizes();
    cost.bytesSent += sizes.sent;
    cost.bytesReceived += sizes.received;
    if (!got) {
        return news;
    }
    std::string answer;
    client.lastResponseText(answer);
    NewTweets read = readNewTweets(answer);
    news.answered = read.parsed;
    news.full = !sinceId.empty() && read.entries >= kFullAnswer;
    news.tweets = std::move(read.tweets);
    return news;
}

// Runs on the refresh thread (or at once without an input loop).
RefreshResult refresh(const ApiClient::Credentials& credentials, const RefreshAsk& asked) {
    RefreshState& s = state();
    if (!s.client) {
        s.client = std::make_unique<ApiClient>();
        s.client->setReportsProgress(false);
        s.client->setReportsStatus(false);
        reportRateLimitsOf(*s.client, s.clientAccount);
    }
    s.clientAccount = credentials.accountName;
    s.client->adoptCredentials(credentials);
    RefreshResult result;
    result.account = credentials.accountName;
    if (asked.home) {
        result.home = ask(*s.client, true, asked.homeSince, result);
    }
    if (asked.mentions) {
        result.mentions = ask(*s.client, false, asked.mentionsSince, result);
    }
    return result;
}

}  // namespace

bool startRefresh(const RefreshAsk& asked, std::function<void(const RefreshResult&)> done) {
    RefreshState& s = state();
    const Twitter* twitter = currentTwitter();
    if (s.inFlight || signInInFlight() || twitter == nullptr || !twitter->keysPresent()) {
        return false;
    }
    ApiClient::Credentials credentials = twitter->credentials();
    debugLog("Refresh", "Asking what is new", credentials.accountName, 2);
    if (!inputLevelPosterSet()) {
        done(refresh(credentials, asked));
        return true;
    }
    auto job = std::make_shared<BackgroundJob>();
    s.inFlight = job;
    s.thread.run(
        [job, credentials = std::move(credentials), asked, done = std::move(done)]() mutable {
            const BackgroundJobScope scope(job);
            if (job->cancelled()) {
                return;
            }
            RefreshResult result = refresh(credentials, asked);
            reportAtInputLevel([job, result = std::move(result), done = std::move(done)] {
                if (state().inFlight == job) {
                    state().inFlight.reset();
                }
                done(result);
            });
        });
    return true;
}

bool refreshInFlight() {
    return state().inFlight != nullptr;
}

void stopRefreshes() {
    RefreshState& s = state();
    if (s.inFlight) {
        s.inFlight->cancel();
        s.inFlight.reset();
    }
    s.thread.finish();
    s.client.reset();
}
