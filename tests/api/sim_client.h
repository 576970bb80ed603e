#pragma once

#include <string>
#include <utility>
#include <vector>

#include "api/api_client.h"
#include "tests/support/sim_server.h"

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
};

// Points the process's deployment settings at the service, trusting its CA.
void useSim(SimServer& sim, long stallSeconds = 60);

// Gives the client the application's credentials and, unless the name is empty, the
// token pair of that world user.
void signAs(ApiClient& client, SimServer& sim, const std::string& screenName);

std::vector<LoggedRequest> loggedRequests(SimServer& sim);

// The value of one parameter of an "Authorization: OAuth " header, without its quotes.
std::string oauthParameter(const std::string& authorization, const std::string& name);
