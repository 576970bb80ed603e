#include <benchmark/benchmark.h>

#include <string>

#include "oauth/oauth.h"
#include "oauth/signature_base_string.h"

namespace {

// Credentials of deployment size: key 19, secret 40 characters; an access token pair.
const std::string kConsumerKey = "Qx7vB2nL9mK4pR8sT1w";
const std::string kConsumerSecret = "h3J8kL2mN7pQ1rS6tU0vW4xY9zA5bC3dE8fG2hI7";
const std::string kTokenKey = "1234567890-aB3cD5eF7gH9iJ1kL3mN5oP7qR9sT1uV3wX5yZ7";
const std::string kTokenSecret = "Zy9Xw7Vu5Ts3Rq1Po9Nm7Lk5Ji3Hg1Fe9Dc7Ba5Zy9Xw7Vu";
const std::string kBaseUrl = "https://api.twitter.com/1.1/statuses/home_timeline.json";
const std::string kQuery = "count=20&include_entities=true&max_id=1234567890123456789";

void BM_GetOAuthHeader(benchmark::State& state) {
    oAuth auth;
    auth.setConsumerKey(kConsumerKey);
    auth.setConsumerSecret(kConsumerSecret);
    auth.setOAuthTokenKey(kTokenKey);
    auth.setOAuthTokenSecret(kTokenSecret);
    const std::string url = kBaseUrl + "?" + kQuery;
    std::string header;
    for (auto _ : state) {
        auth.getOAuthHeader(OAuthRequestType::Get, url, "", header, 0, false);
        benchmark::DoNotOptimize(header.data());
    }
}
BENCHMARK(BM_GetOAuthHeader);

// The one HMAC that a header of the same request needs, over its signature base string.
void BM_BareHmacSha1(benchmark::State& state) {
    const std::string parameters = kQuery + "&oauth_consumer_key=" + kConsumerKey +
                                   "&oauth_nonce=1700000000a1b2c3d4e5f60718"
                                   "&oauth_signature_method=HMAC-SHA1&oauth_timestamp=1700000000"
                                   "&oauth_token=" +
                                   kTokenKey + "&oauth_version=1.0";
    std::string baseString;
    signatureBaseString(OAuthRequestType::Get, kBaseUrl, parameters, baseString);
    const std::string signingKey = kConsumerSecret + "&" + kTokenSecret;
    for (auto _ : state) {
        Sha1Digest digest = HMAC_SHA1(baseString, signingKey);
        benchmark::DoNotOptimize(digest.data());
    }
}
BENCHMARK(BM_BareHmacSha1);

}  // namespace

BENCHMARK_MAIN();
