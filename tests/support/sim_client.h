#pragma once

#include <string>
#include <utility>
#include <vector>

#include "api/api_client.h"
#include "tests/support/sim_server.h"

// What a test of the program's network code needs of the local service (sim_server.h):
// the program's settings pointed at it, a client signed as one of its users, and the
// requests it logged.

// One request as the local service logged it.
struct LoggedRequest {
    std::string method;
    std::string path;
    std::string query;
    std::string body;
    std::string authorization;  // the Authorization header, empty when none was sent
    std::vector<std::pair<std::string, std::string>> headers;  // every header, as sent
    bool signatureChecked = false;
    bool signatureOk = false;
    std::string verdict;  // the service's reason when the signature was refused
    int connection = 0;
    int status = 0;

    // Parameters of the query as sent (not decoded); an absent one reads as "".
    bool has(const std::string& name) const;
    std::string value(const std::string& name) const;
    // Neither an API nor a sign-in request: a picture download.
    bool isPicture() const;
};

// Points the process's deployment settings at the service (API and web host, the
// application's credentials), trusting its CA.
void useSim(SimServer& sim, long stallSeconds = 60);
// After the service has loaded another world: the settings take that world's application
// credentials and keep the rest.
void useSimCredentials(SimServer& sim);

// Gives the client the application's credentials and, unless the name is empty, the
// token pair of that world user.
void signAs(ApiClient& client, SimServer& sim, const std::string& screenName);

// Every request since the last reset or clearLog, oldest first.
std::vector<LoggedRequest> loggedRequests(SimServer& sim);

// The value of one parameter of an "Authorization: OAuth " header, without its quotes.
std::string oauthParameter(const std::string& authorization, const std::string& name);
