#pragma once

#include <curl/curl.h>

// Sets what every transfer of the program needs, from the deployment settings: TLS with the
// peer's certificate and host name verified (against the deployment's CA file when it names
// one), and time limits so that a peer that never answers or stops sending cannot freeze the
// program, while a slow transfer that keeps moving is never cut off.
void setVerifiedTlsAndTimeLimits(CURL* handle);
