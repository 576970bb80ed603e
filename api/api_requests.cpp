/*
 * Builds the address of each service endpoint and sends it through the client's signed performGet
 * or performPost, so each request's result is that method's answer and its body is read with
 * lastResponseText. Addresses start from apiUrl and a path constant; makeUserUrl and
 * appendPagingParams leave every parameter followed by "&", so the next one is appended directly,
 * and an address may end in "?" or "&". Writes carry a form body, either a real value that
 * performPost encodes or kFillerBody when the address names the target. getImage alone resets the
 * handle and fetches unsigned, collecting bytes instead of text.
 */
#include <curl/curl.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "api/api_client.h"
#include "api/service_urls.h"
#include "diag/debug_log.h"
#include "files/image_file.h"
#include "files/image_record.h"
#include "oauth/encoding.h"

namespace {

// Full paths end in ".json"; the prefixes end in "/" and take a tweet id through tweetPathUrl.
constexpr std::string_view kHomeTimelinePath = "/1.1/statuses/home_timeline.json";
constexpr std::string_view kMentionsPath = "/1.1/statuses/mentions_timeline.json";
constexpr std::string_view kUserTimelinePath = "/1.1/statuses/user_timeline.json";
constexpr std::string_view kUserShowPath = "/1.1/users/show.json";
constexpr std::string_view kTweetSearchPath = "/1.1/search/tweets.json";
constexpr std::string_view kUserSearchPath = "/1.1/users/search.json";
constexpr std::string_view kUpdatePath = "/1.1/statuses/update.json";
constexpr std::string_view kRetweetPathPrefix = "/1.1/statuses/retweet/";
constexpr std::string_view kFollowPath = "/1.1/friendships/create.json";
constexpr std::string_view kUnfollowPath = "/1.1/friendships/destroy.json";
constexpr std::string_view kStatusShowPathPrefix = "/1.1/statuses/show/";
constexpr std::string_view kLikePath = "/1.1/favorites/create.json";
constexpr std::string_view kUnlikePath = "/1.1/favorites/destroy.json";
constexpr std::string_view kUnretweetPathPrefix = "/1.1/statuses/unretweet/";
constexpr std::string_view kDestroyPathPrefix = "/1.1/statuses/destroy/";

// The service takes the tweet or user from the address; the body only has to be a form.
constexpr std::string_view kFillerBody = "text=dummy";

// appendPagingParams caps any count at this value: a count of 500 is sent as "count=200".
constexpr std::uint32_t kMaxCount = 200;
// The tweet search gives at most this many tweets a page.
constexpr std::uint32_t kMaxSearchCount = 100;

// The address of an endpoint that names one tweet in its path. An id is digits; encoding
// keeps it so and keeps anything else inside its path segment.
std::string tweetPathUrl(std::string_view prefix, const std::string& tweetId) {
    // For the retweet prefix and id "123" this is apiUrl's address for the prefix followed by
    // "123.json".
    return apiUrl(prefix) + urlencode(tweetId) + ".json";
}

}  // namespace

// Replaces out. With userInfo "alice" and isUserId false the result is base +
// "?screen_name=alice&"; with empty userInfo it is only base + "?", naming no user.
void ApiClient::makeUserUrl(std::string& out, const std::string& base, const std::string& userInfo,
                            bool isUserId) {
    out = base + "?";
    if (!userInfo.empty()) {
        out += isUserId ? "user_id=" : "screen_name=";
        // Screen names never change under encoding; anything else must not break the query
        // that the signature covers.
        out += urlencode(userInfo);
        out += "&";
    }
}

// maxId goes in unencoded. A count of 0 adds neither count nor tweet_mode; maxId "99" with count
// 250 appends "max_id=99&count=200&tweet_mode=extended&".
void ApiClient::appendPagingParams(std::string& url, const std::string& maxId,
                                   std::uint32_t count) {
    if (!maxId.empty()) {
        url += "max_id=" + maxId + "&";
    }
    if (count != 0) {
        url += "count=" + std::to_string(std::min(count, kMaxCount)) + "&";
        url += "tweet_mode=extended&";
    }
}

// include_entities comes last, so this address ends without "&". The "Received" line is logged
// even when there is no handle and nothing was sent.
bool ApiClient::requestHomeTimeline(std::uint32_t count, const std::string& maxId) {
    std::string url = apiUrl(kHomeTimelinePath) + "?";
    appendPagingParams(url, maxId, count);
    url += "include_entities=true";

    bool result = false;
    if (hasCurlHandle()) {
        debugLog("ApiClient", "Receiving home timeline...", url, 0);
        result = performGet(url);
    }
    debugLog("ApiClient", "Received", result ? 1 : 0, 2);
    return result;
}

bool ApiClient::requestMentions(std::uint32_t count, const std::string& maxId) {
    if (!hasCurlHandle()) {
        return false;
    }
    debugLog("ApiClient", "Receiving mentions...", "", 0);
    std::string url = apiUrl(kMentionsPath) + "?";
    appendPagingParams(url, maxId, count);
    return performGet(url);
}

// Shared by requestHomeSince and requestMentionsSince; the count is always kMaxCount, whatever the
// caller wants shown.
bool ApiClient::requestSince(std::string_view path, const std::string& sinceId) {
    if (!hasCurlHandle()) {
        return false;
    }
    // Only ids, authors and texts are read: no entities. Without an id to start from, the
    // newest tweet tells where the timeline stands; a whole answer is asked for even then, as
    // the service takes out hidden tweets after counting, and one tweet asked for may come
    // back as none.
    std::string url = apiUrl(path) + "?";
    // Unlike max_id in appendPagingParams, since_id is percent-encoded before it goes into the
    // signed query.
    if (!sinceId.empty()) {
        url += "since_id=" + urlencode(sinceId) + "&";
    }
    url += "count=" + std::to_string(kMaxCount) + "&";
    url += "tweet_mode=extended&include_entities=false";
    debugLog("ApiClient", "Asking what is new", url, 2);
    return performGet(url);
}

bool ApiClient::requestHomeSince(const std::string& sinceId) {
    return requestSince(kHomeTimelinePath, sinceId);
}

bool ApiClient::requestMentionsSince(const std::string& sinceId) {
    return requestSince(kMentionsPath, sinceId);
}

// The retweet and trim flags follow the paging parameters, so the address keeps a trailing "&".
bool ApiClient::requestUserTimeline(const std::string& userInfo, std::uint32_t count,
                                    const std::string& maxId, bool trimUser, bool includeRetweets,
                                    bool isUserId) {
    if (!hasCurlHandle()) {
        return false;
    }
    std::string url;
    makeUserUrl(url, apiUrl(kUserTimelinePath), userInfo, isUserId);
    appendPagingParams(url, maxId, count);
    if (includeRetweets) {
        url += "include_rts=1&";
    }
    if (trimUser) {
        url += "trim_user=1&";
    }
    debugLog("ApiClient", "Receiving timeline...", url, 0);
    // Only a received timeline says so: a failure keeps its own message on the status line.
    if (!performGet(url)) {
        return false;
    }
    debugLog("ApiClient", "Received", 1, 0);
    return true;
}

// An empty userInfo is refused here because makeUserUrl would then name no user at all.
bool ApiClient::requestUserShow(const std::string& userInfo, bool isUserId) {
    if (!hasCurlHandle() || userInfo.empty()) {
        return false;
    }
    debugLog("ApiClient", "Receiving user information...", userInfo, 0);
    std::string url;
    makeUserUrl(url, apiUrl(kUserShowPath), userInfo, isUserId);
    return performGet(url);
}

bool ApiClient::requestTweetSearch(const std::string& query, std::uint32_t count,
                                   const std::string& maxId) {
    if (!hasCurlHandle()) {
        return false;
    }
    debugLog("ApiClient", "Receiving search results...", query, 0);
    // The whole query is percent-encoded, so its own "&" or "=" cannot split the address's
    // parameters.
    std::string url = apiUrl(kTweetSearchPath) + "?q=" + urlencode(query) + "&";
    appendPagingParams(url, maxId, count);
    return performGet(url);
}

// page is appended last and unconditionally; maxId is passed empty, so only the count comes from
// paging.
bool ApiClient::requestUserSearch(const std::string& query, std::uint32_t count,
                                  std::int32_t page) {
    if (!hasCurlHandle()) {
        return false;
    }
    debugLog("ApiClient", "Receiving user results...", query, 0);
    std::string url = apiUrl(kUserSearchPath) + "?q=" + urlencode(query) + "&";
    appendPagingParams(url, "", count);
    url += "page=" + std::to_string(page);
    return performGet(url);
}

// The text goes in unencoded: performPost encodes everything behind the first "=", so "status=a=b"
// posts the whole "a=b" as one value.
bool ApiClient::postStatus(const std::string& text) {
    if (!hasCurlHandle() || text.empty()) {
        return false;
    }
    return performPost(apiUrl(kUpdatePath), "status=" + text);
}

// The answer body is logged whatever the outcome, so a refused retweet leaves the service's reply
// in the debug log.
bool ApiClient::postRetweet(const std::string& tweetId) {
    if (!hasCurlHandle()) {
        return false;
    }
    std::string url = tweetPathUrl(kRetweetPathPrefix, tweetId);
    bool result = performPost(url, std::string(kFillerBody));
    std::string response;
    lastResponseText(response);
    debugLog("ApiClient", "Retweet answere", response, 2);
    return result;
}

// The user is named in the signed query; the body is only the filler form.
bool ApiClient::followUser(const std::string& userInfo, bool isUserId) {
    if (!hasCurlHandle() || userInfo.empty()) {
        return false;
    }
    std::string url;
    makeUserUrl(url, apiUrl(kFollowPath), userInfo, isUserId);
    return performPost(url, std::string(kFillerBody));
}

bool ApiClient::unfollowUser(const std::string& userInfo, bool isUserId) {
    if (!hasCurlHandle() || userInfo.empty()) {
        return false;
    }
    std::string url;
    makeUserUrl(url, apiUrl(kUnfollowPath), userInfo, isUserId);
    // Version 1.1 takes this endpoint as a POST only; a DELETE is refused with code 86.
    return performPost(url, std::string(kFillerBody));
}

// tweetPathUrl puts the id in the path, so the query starts here with "?".
bool ApiClient::requestStatusShow(const std::string& tweetId, bool includeMyRetweet) {
    if (!hasCurlHandle() || tweetId.empty()) {
        return false;
    }
    debugLog("ApiClient", "Receiving tweet...", tweetId, 0);
    std::string url = tweetPathUrl(kStatusShowPathPrefix, tweetId) + "?";
    if (includeMyRetweet) {
        url += "include_my_retweet=1&";
    }
    url += "tweet_mode=extended&include_entities=true";
    return performGet(url);
}

// The count is cut to 100 before appendPagingParams, so its own 200 cap never applies here; a
// count of 0 leaves the count off. since_id comes before paging, and "to:" is part of the encoded
// query.
bool ApiClient::requestReplies(const std::string& screenName, const std::string& sinceId,
                               std::uint32_t count) {
    if (!hasCurlHandle() || screenName.empty()) {
        return false;
    }
    debugLog("ApiClient", "Receiving replies...", screenName, 0);
    std::string url = apiUrl(kTweetSearchPath) + "?q=" + urlencode("to:" + screenName) + "&";
    if (!sinceId.empty()) {
        url += "since_id=" + urlencode(sinceId) + "&";
    }
    appendPagingParams(url, "", std::min(count, kMaxSearchCount));
    return performGet(url);
}

bool ApiClient::postReply(const std::string& text, const std::string& inReplyToId) {
    if (!hasCurlHandle() || text.empty() || inReplyToId.empty()) {
        return false;
    }
    // The body carries one value (see performPost): the reply's fields go in the query.
    const std::string url = apiUrl(kUpdatePath) +
                            "?in_reply_to_status_id=" + urlencode(inReplyToId) +
                            "&auto_populate_reply_metadata=true";
    return performPost(url, "status=" + text);
}

// The id travels in the body as "id=", which performPost percent-encodes like any value.
bool ApiClient::postLike(const std::string& tweetId) {
    if (!hasCurlHandle() || tweetId.empty()) {
        return false;
    }
    return performPost(apiUrl(kLikePath), "id=" + tweetId);
}

// The same form as postLike, sent to the unlike path.
bool ApiClient::postUnlike(const std::string& tweetId) {
    if (!hasCurlHandle() || tweetId.empty()) {
        return false;
    }
    return performPost(apiUrl(kUnlikePath), "id=" + tweetId);
}

// The tweet is named in the path, so the body is only the filler form.
bool ApiClient::postUnretweet(const std::string& tweetId) {
    if (!hasCurlHandle() || tweetId.empty()) {
        return false;
    }
    return performPost(tweetPathUrl(kUnretweetPathPrefix, tweetId), std::string(kFillerBody));
}

bool ApiClient::postDestroy(const std::string& tweetId) {
    if (!hasCurlHandle() || tweetId.empty()) {
        return false;
    }
    return performPost(tweetPathUrl(kDestroyPathPrefix, tweetId), std::string(kFillerBody));
}

// The ":thumb" suffix is added before the cache check. A picture already in the cache returns true
// even when there is no handle.
bool ApiClient::getImage(const ImageRecord& record) {
    constexpr const char* kName = "ApiClient::getImage";
    std::string url = record.imageUrl();
    if (record.isThumbnail()) {
        url += ":thumb";
    }
    if (imageIsCached(record)) {
        return true;
    }
    if (!hasCurlHandle()) {
        return false;
    }

    // While this is set, saveLastWebResponse appends the body to m_responseBytes instead of
    // m_responseText; every path after the transfer clears it before returning.
    m_binaryMode = true;
    debugLog(kName, "Loading image...", url, 0);
    // Pictures come from any host and unsigned: start from libcurl's defaults, which keep
    // the cookies; verification and limits are set again below.
    resetCurlHandle();
    clearResponseBuffers();
    // resetCurlHandle cleared m_callbacksInstalled, so this sets the body, header and error
    // callbacks on the reset handle again.
    installCurlCallbacks();
    curl_easy_setopt(m_curl.get(), CURLOPT_HTTPGET, 1L);
    // Only over verified TLS: a picture swapped on the way would be decoded as it came.
    curl_easy_setopt(m_curl.get(), CURLOPT_PROTOCOLS_STR, "https");
    setTransferTarget(url);

    CURLcode result = curl_easy_perform(m_curl.get());
    if (result != CURLE_OK) {
        m_binaryMode = false;
        return false;
    }
    unsigned status = responseStatus();
    m_binaryMode = false;
    debugLog(kName, "Image response", static_cast<std::int32_t>(status), 1);
    // Any status below 400 stores the bytes received, and the answer is then storeImage's result.
    if (status <= 399) {
        return storeImage(record, m_responseBytes.data(), m_responseBytes.size());
    }
    debugLog(kName, "Error loading image", static_cast<std::int32_t>(status), 0);
    // The picture's bytes are logged as text, as any error page the host sent would be.
    debugLog(kName, "Error loading image",
             std::string_view(reinterpret_cast<const char*>(m_responseBytes.data()),
                              m_responseBytes.size()),
             1);
    return false;
}
