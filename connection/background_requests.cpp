/*
 * Runs page loads and the sign-in on one thread that works on the current connection object, and
 * writes on a second thread, each write with a client of its own. The state lives on the input
 * thread. `load` and `signIn` hold the job in flight, so calling it off only sets its flag;
 * BackgroundJobScope then drops its reports and ends its transfers. Results come back through
 * reportAtInputLevel, and without a poster every request runs on the caller's thread.
 */
#include "connection/background_requests.h"

#include <atomic>
#include <memory>
#include <utility>

#include "api/api_client.h"
#include "api/service_error.h"
#include "connection/answer_reports.h"
#include "connection/connection_state.h"
#include "connection/input_level.h"
#include "connection/picture_requests.h"
#include "connection/request_thread.h"
#include "connection/twitter.h"
#include "diag/debug_log.h"

namespace {

// Input thread only.
struct BackgroundState {
    std::shared_ptr<BackgroundJob> load;    // the load in flight, or none
    std::shared_ptr<BackgroundJob> signIn;  // the sign-in in flight, or none
    // Writes given whose `done` has not run yet. The count goes up when a write is given and down
    // in the input-level report of its outcome.
    int writes = 0;
    RequestThread connectionThread;
    RequestThread writeThread;
};

BackgroundState& state() {
    static BackgroundState instance;
    return instance;
}

bool runsInline() {
    return !inputLevelPosterSet();
}

WriteOutcome outcomeOf(const std::string& what, bool done, const ApiClient& client) {
    WriteOutcome outcome;
    outcome.what = what;
    outcome.done = done;
    outcome.status = client.lastResponseStatus();
    if (!done) {
        std::string answer;
        client.lastResponseText(answer);
        outcome.serviceMessage = serviceErrorText(answer);
        outcome.serviceCode = serviceErrorCode(answer);
    }
    return outcome;
}

}  // namespace

void startPageLoad(std::function<bool()> fetch, std::function<void(bool stored)> done) {
    BackgroundState& s = state();
    // Calling the earlier load off first keeps one load in flight; its `done` never runs because
    // its reports are tied to its cancelled job.
    cancelPageLoad();
    if (runsInline()) {
        const bool stored = fetch();
        if (done) {
            done(stored);
        }
        return;
    }
    auto job = std::make_shared<BackgroundJob>();
    s.load = job;
    // The job is captured by value, so the thread still sees its flag after `s.load` has moved on
    // to a newer job.
    s.connectionThread.run([job, fetch = std::move(fetch), done = std::move(done)]() mutable {
        const BackgroundJobScope scope(job);
        const bool stored = !job->cancelled() && fetch();
        // Tied to the job: a load called off meanwhile never reaches `done`.
        reportAtInputLevel([job, stored, done = std::move(done)] {
            // Only the job that is still current clears `load`, so a newer load started meanwhile
            // keeps its entry.
            if (state().load == job) {
                state().load.reset();
            }
            if (done) {
                done(stored);
            }
        });
    });
}

bool cancelPageLoad() {
    BackgroundState& s = state();
    if (!s.load) {
        return false;
    }
    debugLog("BackgroundRequests", "Load called off", "", 1);
    s.load->cancel();
    s.load.reset();
    return true;
}

bool pageLoadInFlight() {
    return state().load != nullptr;
}

void waitForConnectionThread() {
    state().connectionThread.finish();
}

bool runSignIn(const std::function<bool()>& signIn, bool* cancelled) {
    BackgroundState& s = state();
    if (cancelled != nullptr) {
        *cancelled = false;
    }
    // While a sign-in is in flight the connection's thread is busy with it, so a second one runs
    // its steps here on the calling thread.
    if (runsInline() || !inputLevelWaiterSet() || s.signIn) {
        return signIn();
    }
    cancelPageLoad();
    auto job = std::make_shared<BackgroundJob>();
    s.signIn = job;
    // Written by the connection's thread before `finished`, read here after it.
    bool signedIn = false;
    std::atomic<bool> finished{false};
    s.connectionThread.run([job, &signIn, &signedIn, &finished] {
        {
            // The scope ends before the handover below, so `finished` is reported even for a
            // sign-in called off; tied to the job, it would be dropped and the waiter would never
            // return.
            const BackgroundJobScope scope(job);
            signedIn = !job->cancelled() && signIn();
        }
        // Handed over behind what the steps reported, so that their messages come first.
        reportAtInputLevel([&finished] { finished = true; });
    });
    waitAtInputLevel([&finished] { return finished.load(); });
    // The waiter returns only once the steps have ended; the thread is idle again.
    s.connectionThread.finish();
    s.signIn.reset();
    if (cancelled != nullptr) {
        *cancelled = job->cancelled();
    }
    return signedIn && !job->cancelled();
}

bool signInInFlight() {
    return state().signIn != nullptr;
}

bool cancelSignIn() {
    BackgroundState& s = state();
    if (!s.signIn) {
        return false;
    }
    debugLog("BackgroundRequests", "Sign-in called off", "", 1);
    // Unlike cancelPageLoad, `signIn` stays set: runSignIn clears it once the connection's thread
    // is idle.
    s.signIn->cancel();
    return true;
}

void startWrite(std::string what, std::function<bool(ApiClient&)> request,
                std::function<void(const WriteOutcome&)> done) {
    BackgroundState& s = state();
    const Twitter* twitter = currentTwitter();
    // Without a connection there are no credentials to sign with, so `done` gets a default outcome
    // (not done, status 0) and `writes` is not raised.
    if (twitter == nullptr) {
        WriteOutcome outcome;
        outcome.what = std::move(what);
        if (done) {
            done(outcome);
        }
        return;
    }
    ApiClient::Credentials credentials = twitter->credentials();
    auto send = [what = std::move(what), request = std::move(request), done = std::move(done),
                 credentials = std::move(credentials)]() mutable {
        ApiClient client;
        client.setReportsProgress(false);
        client.adoptCredentials(credentials);
        reportRateLimitsOf(client, credentials.accountName);
        const bool sent = request(client);
        WriteOutcome outcome = outcomeOf(what, sent, client);
        reportAtInputLevel([outcome, done = std::move(done)] {
            --state().writes;
            if (done) {
                done(outcome);
            }
        });
        reportWriteDone(std::move(outcome));
    };
    // The count is raised before sending, so an inline write, whose `done` lowers it before the
    // call returns, leaves it balanced.
    ++s.writes;
    if (runsInline()) {
        send();
        return;
    }
    s.writeThread.run(std::move(send));
}

int writesInFlight() {
    return state().writes;
}

void stopBackgroundRequests() {
    BackgroundState& s = state();
    // The load is called off first so that finishing the connection's thread does not wait out a
    // whole fetch; writes are not called off, so finishing the writes' thread waits for those
    // already given.
    cancelPageLoad();
    stopPictureRequests();
    s.connectionThread.finish();
    s.writeThread.finish();
}
