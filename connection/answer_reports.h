#pragma once

#include <cstdint>
#include <string>

class ApiClient;
class JSONData;

// Events raised from answers, on the thread of the request (see connection/connection_events.h
// for where they are delivered).

// Makes `client` raise a rate-limit event after every answer that carries rate-limit headers,
// for the account `account` names. The client keeps `account` until it is set again: it must
// outlive the client's requests.
void reportRateLimitsOf(ApiClient& client, const std::string& account);

// The event of a page just stored as the page document `page` from the client's last request,
// of which the first `shown` tweets are shown (0: all of them).
void reportStoredPage(const ApiClient& client, const std::string& account, const JSONData& page,
                      bool fromNewest, std::uint32_t shown);
