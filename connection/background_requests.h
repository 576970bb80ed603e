#pragma once

#include <functional>
#include <string>

#include "connection/connection_events.h"

class ApiClient;

// Requests off the input thread, so that the window never waits for the network.
//
// Page loads (with the profile that a user's timeline fetches first) run on the connection's
// own thread, on the current connection object, one at a time: while one runs, the input
// thread leaves that object alone (it reads the page document only when a load is done).
// Writes run on a thread of their own, each on a client of its own that signs with the
// account's credentials, so a write never waits for a load, and a load never for a write.
//
// Without an input loop to hand results to (no poster installed, see
// connection/input_level.h) each request runs at once on the calling thread and its `done`
// runs before the call returns.

// Starts a page load: `fetch` (the connection's page fetch) runs on the connection's thread,
// then `done` at the input level with its result. Any load still in flight is called off
// first. A load called off changes nothing that a failed fetch would not, reports nothing,
// and its `done` never runs.
void startPageLoad(std::function<bool()> fetch, std::function<void(bool stored)> done);
// Calls off the load in flight; false when there was none.
bool cancelPageLoad();
bool pageLoadInFlight();
// Returns once the connection's thread is idle (a called-off load ends well within a second).
// Account selection and the sign-in change the connection object: they wait for it first.
void waitForConnectionThread();

// Runs the sign-in's steps (`signIn`, which changes the connection object) on the connection's
// thread and returns its result. The input thread meanwhile keeps the window going through
// the program's waiter (connection/input_level.h); a step that asks the user does so at the
// input level. Without a waiter the steps run at once on the calling thread. `cancelled`, when
// given, says whether the sign-in was called off (cancelSignIn); a sign-in called off fails.
bool runSignIn(const std::function<bool()>& signIn, bool* cancelled = nullptr);
bool signInInFlight();
// Calls the sign-in in flight off: its transfers end and it fails; false when there was none.
bool cancelSignIn();

// Sends a write on the writes' thread: `request` gets a client of its own with the current
// account's credentials and returns its result; then `done` (when given) runs at the input
// level with the outcome, and the connection reports it (writeDone). A write is never called
// off or sent twice. Without a current connection `done` gets an outcome that is not done.
void startWrite(std::string what, std::function<bool(ApiClient&)> request,
                std::function<void(const WriteOutcome&)> done = {});
// Writes given whose `done` has not run yet.
int writesInFlight();

// Shutdown: calls the load in flight off, lets the writes already given go out, and ends both
// threads. Reports still on their way are not delivered afterwards.
void stopBackgroundRequests();
