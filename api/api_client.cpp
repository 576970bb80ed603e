#include "api/api_client.h"

#include <curl/curl.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "api/deployment_settings.h"
#include "api/http_status.h"
#include "api/request_header_list.h"
#include "api/request_path.h"
#include "api/server_date.h"
#include "api/service_error.h"
#include "api/transfer_abort.h"
#include "api/transfer_options.h"
#include "diag/debug_log.h"
#include "diag/progress.h"
#include "oauth/encoding.h"
#include "text/text_util.h"

namespace {

std::int32_t clampedToInt32(long long value) {
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    return static_cast<std::int32_t>(value);
}

// The value of a "Content-Length: N" line: the number behind the first blank-separated word.
std::int32_t contentLengthValue(const std::string& line) {
    std::size_t blank = line.find(' ');
    if (blank == std::string::npos) {
        return 0;
    }
    return clampedToInt32(std::strtoll(line.c_str() + blank, nullptr, 10));
}

// The stall limit of a write. libcurl measures the speed of a transfer over the last few
// seconds, uploads included, so the form it has just sent keeps an unanswered write above the
// limit for several seconds more than a read. A write instead gives up once nothing has moved
// either way for the stall time after its connection was made (the connection has a time
// limit of its own).
class WriteStallWatch {
public:
    WriteStallWatch(CURL* handle, long stallSeconds)
        : m_handle(handle), m_limit(std::chrono::seconds(stallSeconds)) {}

    // libcurl's progress function: a non-zero answer ends the transfer.
    static int onProgress(void* watch, curl_off_t, curl_off_t received, curl_off_t,
                          curl_off_t sent) {
        return static_cast<WriteStallWatch*>(watch)->stalled(received + sent) ? 1 : 0;
    }

private:
    using Clock = std::chrono::steady_clock;

    bool stalled(curl_off_t moved) {
        curl_off_t connected = 0;
        curl_easy_getinfo(m_handle, CURLINFO_PRETRANSFER_TIME_T, &connected);
        if (connected <= 0 || m_limit.count() <= 0) {
            return false;
        }
        const Clock::time_point now = Clock::now();
        if (!m_watching || moved != m_moved) {
            m_watching = true;
            m_moved = moved;
            m_lastMoved = now;
        }
        return now - m_lastMoved >= m_limit;
    }

    CURL* const m_handle;
    const Clock::duration m_limit;
    bool m_watching = false;
    Clock::time_point m_lastMoved;
    curl_off_t m_moved = 0;
};

std::string localTimeText(const std::tm& utc) {
    return std::to_string(utc.tm_mday) + "." + std::to_string(utc.tm_mon + 1) + "." +
           std::to_string(utc.tm_year + 1900) + " " + std::to_string(utc.tm_hour) + ":" +
           std::to_string(utc.tm_min) + ":" + std::to_string(utc.tm_sec);
}

}  // namespace

ApiClient::ApiClient() {
    static_assert(kErrorTextSize >= CURL_ERROR_SIZE);
    debugLog("ApiClient", "Initialize...", "", 1);
    clearResponseBuffers();
    m_binaryMode = false;

    m_curl.reset(curl_easy_init());
    if (!m_curl) {
        std::string error;
        lastCurlErrorText(error);
        debugLog("ApiClient", "Initialization failed", error, 0);
    } else {
        debugLog("ApiClient", "Initialized", "", 1);
    }
    debugLog("ApiClient", "Version", curl_version_info(CURLVERSION_NOW)->version, 1);
}

ApiClient::Credentials ApiClient::credentials() const {
    const std::lock_guard<std::mutex> lock(m_credentialsMutex);
    return Credentials{m_accountName, m_auth, m_timeOffset};
}

void ApiClient::adoptCredentials(const Credentials& credentials) {
    const std::lock_guard<std::mutex> lock(m_credentialsMutex);
    m_accountName = credentials.accountName;
    m_auth = credentials.auth;
    m_timeOffset = credentials.timeOffset;
}

void ApiClient::storeTwitterUsername(const std::string& name) {
    m_accountName = name;
    debugLog("ApiClient", "Username set", name, 2);
}

void ApiClient::lastResponseText(std::string& out) const {
    out.clear();
    if (!m_responseText.empty()) {
        out = m_responseText;
    }
}

void ApiClient::lastCurlErrorText(std::string& out) {
    m_errorText.back() = '\0';
    out = m_errorText.data();
}

void ApiClient::clearResponseBuffers() {
    m_responseText.clear();
    m_errorText.fill('\0');
    m_responseBytes.clear();
}

namespace {

// libcurl's progress callback, used only to end a transfer whose work was called off.
int abortWhenCalledOff(void* /*object*/, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return transferAborted() ? 1 : 0;
}

}  // namespace

void ApiClient::installCurlCallbacks() {
    if (m_callbacksInstalled) {
        return;
    }
    CURL* handle = m_curl.get();
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &abortWhenCalledOff);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, m_errorText.data());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &ApiClient::receiveBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
    m_callbacksInstalled = true;
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &ApiClient::receiveHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
}

void ApiClient::resetCurlHandle() {
    curl_easy_reset(m_curl.get());
    m_callbacksInstalled = false;
}

void ApiClient::beginAnswerRecord(const std::string& url) {
    m_requestPath = requestPathOf(url);
    m_rateLimit = RateLimitHeaders{};
}

void ApiClient::reportAnswer() const {
    if (m_answerObserver) {
        m_answerObserver(*this);
    }
}

void ApiClient::prepareRequest() {
    curl_easy_setopt(m_curl.get(), CURLOPT_CUSTOMREQUEST, static_cast<char*>(nullptr));
    curl_easy_setopt(m_curl.get(), CURLOPT_FRESH_CONNECT, 0L);
    curl_easy_setopt(m_curl.get(), CURLOPT_FORBID_REUSE, 0L);
    clearResponseBuffers();
    installCurlCallbacks();
}

void ApiClient::setTransferTarget(const std::string& url) {
    curl_easy_setopt(m_curl.get(), CURLOPT_URL, url.c_str());
    setVerifiedTlsAndTimeLimits(m_curl.get());
}

void ApiClient::setPostBody(const std::string& body) {
    // The size goes with the data every time: a size left over from an earlier request
    // would make libcurl read past the end of this body.
    curl_easy_setopt(m_curl.get(), CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(m_curl.get(), CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(body.size()));
}

bool ApiClient::consumerCredentialsPresent(const char* logName) const {
    std::string key;
    std::string secret;
    m_auth.getConsumerKey(key);
    m_auth.getConsumerSecret(secret);
    if (key.empty() || secret.empty()) {
        debugLog(logName,
                 "No consumer key and secret: set QUILLON_CONSUMER_KEY and "
                 "QUILLON_CONSUMER_SECRET",
                 "", userLevel(0));
        return false;
    }
    return true;
}

ApiClient::TransferSizes ApiClient::lastTransferSizes() const {
    long requestHead = 0;
    long answerHead = 0;
    curl_off_t requestBody = 0;
    curl_off_t answerBody = 0;
    CURL* handle = m_curl.get();
    curl_easy_getinfo(handle, CURLINFO_REQUEST_SIZE, &requestHead);
    curl_easy_getinfo(handle, CURLINFO_SIZE_UPLOAD_T, &requestBody);
    curl_easy_getinfo(handle, CURLINFO_HEADER_SIZE, &answerHead);
    curl_easy_getinfo(handle, CURLINFO_SIZE_DOWNLOAD_T, &answerBody);
    TransferSizes sizes;
    sizes.sent = static_cast<std::uint64_t>(requestHead) + static_cast<std::uint64_t>(requestBody);
    sizes.received =
        static_cast<std::uint64_t>(answerHead) + static_cast<std::uint64_t>(answerBody);
    return sizes;
}

unsigned ApiClient::responseStatus() const {
    long status = 0;
    curl_easy_getinfo(m_curl.get(), CURLINFO_RESPONSE_CODE, &status);
    return static_cast<unsigned>(status);
}

ApiClient::TransferResult ApiClient::transferSigned(OAuthRequestType type, const std::string& url,
                                                    const std::string& body, bool logHeader,
                                                    bool signBody) {
    std::string header;
    {
        const std::lock_guard<std::mutex> lock(m_credentialsMutex);
        m_auth.getOAuthHeader(type, url, signBody ? body : std::string(), header, m_timeOffset,
                              false);
    }
    if (logHeader && !header.empty()) {
        debugLog("ApiClient", "Setting Header", header, 2);
    }
    RequestHeaderList headers(m_curl.get(), header);
    beginAnswerRecord(url);
    // libcurl sends a request again, unchanged, when its kept-alive connection turns out
    // to be closed. A signed write must not go out twice with one nonce, and the first may
    // have arrived: writes take a fresh connection, which is never resent on. That connection
    // is closed after the answer: kept, it would be one more closed connection for a later
    // read to be resent on, nonce and all. Reads keep the one kept-alive connection, so a
    // read goes out at most twice.
    const bool write = type != OAuthRequestType::Get;
    WriteStallWatch stallWatch(m_curl.get(), deploymentSettings().stallSeconds);
    if (write) {
        curl_easy_setopt(m_curl.get(), CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(m_curl.get(), CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(m_curl.get(), CURLOPT_XFERINFOFUNCTION, &WriteStallWatch::onProgress);
        curl_easy_setopt(m_curl.get(), CURLOPT_XFERINFODATA, &stallWatch);
        curl_easy_setopt(m_curl.get(), CURLOPT_NOPROGRESS, 0L);
    }
    switch (type) {
        case OAuthRequestType::Post:
            curl_easy_setopt(m_curl.get(), CURLOPT_POST, 1L);
            setPostBody(body);
            break;
        case OAuthRequestType::Delete:
            // Sent with an empty form body.
            curl_easy_setopt(m_curl.get(), CURLOPT_CUSTOMREQUEST, "DELETE");
            setPostBody(body);
            break;
        default:
            curl_easy_setopt(m_curl.get(), CURLOPT_HTTPGET, 1L);
            break;
    }
    setTransferTarget(url);
    const CURLcode result = curl_easy_perform(m_curl.get());
    if (write) {
        // The watch lives only for this transfer.
        curl_easy_setopt(m_curl.get(), CURLOPT_NOPROGRESS, 1L);
        curl_easy_setopt(m_curl.get(), CURLOPT_XFERINFODATA, static_cast<void*>(nullptr));
    }
    return result;
}

bool ApiClient::performGet(const std::string& url) {
    constexpr const char* kName = "ApiClient::performGet";
    debugLog(kName, "URL", url, 1);
    if (!hasCurlHandle() || !consumerCredentialsPresent(kName)) {
        return false;
    }
    prepareRequest();
    TransferResult result = transferSigned(OAuthRequestType::Get, url, "", true);
    if (transferAborted()) {
        // Called off: whatever came is not used, and there is nothing to tell the user.
        debugLog(kName, "Cancelled", "", 1);
        return false;
    }
    if (result != CURLE_OK) {
        std::string error;
        lastCurlErrorText(error);
        // The status line keeps the failure; libcurl's wording is for the debug log.
        debugLog(kName, "Could not connect to twitter.", static_cast<std::int32_t>(result),
                 userLevel(0));
        debugLog(kName, "Error buffer", error, 1);
        debugLog(kName, "perform get failed", "", 1);
        return false;
    }

    unsigned status = responseStatus();
    StatusMessage message = statusMessage(status);
    // A spent window that says when it ends is told by the program in its own words ("Home
    // can be loaded again at ..."), from the answer's limits.
    const bool windowSpent = status == kTooManyRequests && m_rateLimit.reset != 0;
    debugLog(kName, message.text, static_cast<std::int32_t>(status),
             windowSpent ? 1 : userLevel(message.level));
    reportAnswer();
    return status == 200;
}

bool ApiClient::performPost(const std::string& url, const std::string& body) {
    constexpr const char* kName = "ApiClient::performPost";
    debugLog(kName, "Perform post...", url, 1);
    if (!hasCurlHandle() || !consumerCredentialsPresent(kName)) {
        return false;
    }
    prepareRequest();

    // Callers pass one unencoded value behind the first "="; the service reads it
    // form-decoded and the signature covers the encoded form.
    std::string encodedBody = body;
    std::size_t equals = body.find('=');
    if (equals != std::string::npos) {
        encodedBody = body.substr(0, equals + 1) + urlencode(body.substr(equals + 1));
    }

    TransferResult result = transferSigned(OAuthRequestType::Post, url, encodedBody, false);
    if (result != CURLE_OK) {
        reportBrokenWrite(kName, result);
        return false;
    }
    const bool done = judgeWriteStatus(kName);
    reportAnswer();
    return done;
}

void ApiClient::reportBrokenWrite(const char* logName, TransferResult result) {
    long sent = 0;
    curl_easy_getinfo(m_curl.get(), CURLINFO_REQUEST_SIZE, &sent);
    if (sent > 0) {
        // The service may have carried the write out; only reading again tells.
        debugLog(logName, "No answer from twitter, the outcome is unknown",
                 static_cast<std::int32_t>(result), userLevel(0));
    } else {
        debugLog(logName, "ApiClient error", static_cast<std::int32_t>(result), userLevel(0));
    }
}

bool ApiClient::sendDelete(const std::string& url) {
    if (!hasCurlHandle() || !consumerCredentialsPresent("ApiClient::sendDelete")) {
        return false;
    }
    prepareRequest();
    TransferResult result = transferSigned(OAuthRequestType::Delete, url, "", false);
    // Logged under the POST name on purpose: the user sees one name for every write.
    if (result != CURLE_OK) {
        reportBrokenWrite("ApiClient::performPost", result);
        return false;
    }
    const bool done = judgeWriteStatus("ApiClient::performPost");
    reportAnswer();
    return done;
}

bool ApiClient::judgeWriteStatus(const char* logName) {
    unsigned status = responseStatus();
    debugLog(logName, "Status code", static_cast<std::int32_t>(status), 1);
    if (status >= 200 && status < 300) {
        return true;
    }
    // The service's own explanation ("Status is a duplicate.") says more than the code.
    std::string explanation = serviceErrorText(m_responseText);
    if (explanation.empty()) {
        explanation = statusMessage(status).text;
    }
    debugLog(logName, explanation, static_cast<std::int32_t>(status), userLevel(0));
    return false;
}

bool ApiClient::performTokenGet(const std::string& url, const std::string& header) {
    // Logged under the GET name on purpose: to the log's reader it is one more GET.
    constexpr const char* kName = "ApiClient::performGet";
    if (!hasCurlHandle()) {
        return false;
    }
    prepareRequest();
    curl_easy_setopt(m_curl.get(), CURLOPT_HTTPGET, 1L);
    setTransferTarget(url);
    RequestHeaderList headers(m_curl.get(), header);

    CURLcode result = curl_easy_perform(m_curl.get());
    headers.release();
    if (result != CURLE_OK) {
        std::string error;
        lastCurlErrorText(error);
        debugLog(kName, "perform get failed", error, 1);
        return false;
    }
    unsigned status = responseStatus();
    debugLog(kName, "Status code", static_cast<std::int32_t>(status), 1);
    return status == 200;
}

std::size_t ApiClient::receiveBody(char* data, std::size_t size, std::size_t count, void* object) {
    if (object == nullptr || data == nullptr) {
        return 0;
    }
    return static_cast<ApiClient*>(object)->saveLastWebResponse(data, size * count);
}

std::size_t ApiClient::saveLastWebResponse(const char* data, std::size_t length) {
    std::size_t result = 0;
    if (data != nullptr && length > 0) {
        reportProgress();
        if (m_binaryMode) {
            debugLog("ApiClient::saveLastWebResponse", "Binary data received",
                     clampedToInt32(static_cast<long long>(length)), 2);
            m_responseBytes.insert(m_responseBytes.end(), data, data + length);
        } else {
            debugLog("ApiClient::saveLastWebResponse", "Text data received",
                     clampedToInt32(static_cast<long long>(length)), 2);
            m_responseText.append(data, length);
        }
        result = length;
    }
    if (m_reportsProgress) {
        bytesReceived += static_cast<std::uint32_t>(length);
    }
    reportProgress();
    return result;
}

void ApiClient::reportProgress() const {
    if (m_reportsProgress) {
        setProgress(bytesReceived, static_cast<std::uint32_t>(bytesExpected));
    }
}

std::size_t ApiClient::receiveHeader(char* data, std::size_t size, std::size_t count,
                                     void* object) {
    std::size_t length = size * count;
    if (data == nullptr || object == nullptr) {
        return length;
    }
    ApiClient* client = static_cast<ApiClient*>(object);
    std::string line(data, length);

    // The login cookie is a credential.
    bool isCookie = startsWithIgnoringCase(line, "Set-Cookie:");
    debugLog("ApiClient", "Parsing header", isCookie ? std::string() : line, 2);

    // Only the service's own lower-case spelling is taken as its clock.
    if (line.compare(0, 6, "date: ") == 0) {
        client->takeServerDate(line.substr(6));
    } else if (takeRateLimitHeader(line, client->m_rateLimit)) {
        // Kept for the answer's report.
    } else if (client->m_reportsProgress && startsWithIgnoringCase(line, "Content-Length: ")) {
        bytesReceived = 0;
        bytesExpected = contentLengthValue(line);
        debugLog("ApiClient", "Content-Length: ", bytesExpected, 2);
    }
    return length;
}

void ApiClient::takeServerDate(const std::string& value) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    debugLog("ApiClient", "Local time", localTimeText(utc), 2);

    std::time_t server = parseServerDate(value);
    if (server == 0) {
        const std::lock_guard<std::mutex> lock(m_credentialsMutex);
        m_timeOffset = 0;
        return;
    }
    std::time_t local = std::mktime(&utc);
    double difference = std::difftime(server, local);
    // A date centuries away is no clock the service keeps; it must not overflow the offset.
    if (!(difference > INT32_MIN && difference < INT32_MAX)) {
        debugLog("ApiClient", "Error parsing twitter date", value, userLevel(0));
        const std::lock_guard<std::mutex> lock(m_credentialsMutex);
        m_timeOffset = 0;
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(m_credentialsMutex);
        m_timeOffset = static_cast<std::int32_t>(difference);
    }
    debugLog("ApiClient", "Time offset set", m_timeOffset, 2);
}
