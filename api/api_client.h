#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "api/curl_handle.h"
#include "oauth/oauth.h"

class ImageRecord;

// The program's HTTP client for the service: one libcurl easy handle and one signer,
// one request at a time. The connection class derives from it (no virtual functions).
class ApiClient {
public:
    ApiClient();
    ~ApiClient() = default;

    // libcurl holds pointers to this object and its error buffer.
    ApiClient(const ApiClient&) = delete;
    ApiClient& operator=(const ApiClient&) = delete;

    bool hasCurlHandle() const { return m_curl != nullptr; }
    // A client whose transfers run beside the page loads (writes) leaves the gauge and its
    // counters to them.
    void setReportsProgress(bool reports) { m_reportsProgress = reports; }
    void storeTwitterUsername(const std::string& name);

    // Request execution. A GET is true only for status 200, a POST or DELETE only for
    // a 2xx status; every refusal is reported on the status line. A POST or DELETE goes out
    // on a fresh connection and is never resent; when its answer does not come, the status
    // line says that its outcome is unknown.
    bool performGet(const std::string& url);
    bool performPost(const std::string& url, const std::string& body);
    bool sendDelete(const std::string& url);
    bool performTokenGet(const std::string& url, const std::string& header);

    // Copies of the last response's body and of libcurl's error text of the last failed
    // transfer; both describe the last request only.
    void lastResponseText(std::string& out) const;
    void lastCurlErrorText(std::string& out);
    // The HTTP status of the last answer; 0 when none came.
    unsigned lastResponseStatus() const { return responseStatus(); }

    // What a request is signed with: a copy can sign for the same account on another client
    // (writes go out on clients of their own while a page load runs on this one). Both are safe
    // while this client's request runs on another thread.
    struct Credentials {
        std::string accountName;
        oAuth auth;
        std::int32_t timeOffset = 0;
    };
    Credentials credentials() const;
    void adoptCredentials(const Credentials& credentials);

    oAuth& auth() { return m_auth; }
    const oAuth& auth() const { return m_auth; }
    std::int32_t timeOffset() const { return m_timeOffset; }

    // The API request catalogue; the answer is read with lastResponseText.
    bool requestHomeTimeline(std::uint32_t count, const std::string& maxId);
    bool requestMentions(std::uint32_t count, const std::string& maxId);
    bool requestUserTimeline(const std::string& userInfo, std::uint32_t count,
                             const std::string& maxId, bool trimUser, bool includeRetweets,
                             bool isUserId);
    bool requestUserShow(const std::string& userInfo, bool isUserId);
    bool requestTweetSearch(const std::string& query, std::uint32_t count,
                            const std::string& maxId);
    bool requestUserSearch(const std::string& query, std::uint32_t count, std::int32_t page);
    bool postStatus(const std::string& text);
    bool postRetweet(const std::string& tweetId);
    bool followUser(const std::string& userInfo, bool isUserId);
    bool unfollowUser(const std::string& userInfo, bool isUserId);
    // One tweet by its "id_str"; with includeMyRetweet the answer names the account's own
    // retweet of it ("current_user_retweet").
    bool requestStatusShow(const std::string& tweetId, bool includeMyRetweet);
    // The tweet search for replies to the user newer than the tweet sinceId: as far back as
    // the search reaches (about a week).
    bool requestReplies(const std::string& screenName, const std::string& sinceId,
                        std::uint32_t count);
    // Posts a reply to the tweet: the service puts the names it answers in front of the text.
    bool postReply(const std::string& text, const std::string& inReplyToId);
    bool postLike(const std::string& tweetId);
    bool postUnlike(const std::string& tweetId);
    // Takes the account's retweet of the tweet back (named by the tweet's id or the
    // retweet's).
    bool postUnretweet(const std::string& tweetId);
    // Deletes one of the account's tweets or retweets.
    bool postDestroy(const std::string& tweetId);
    // Downloads a picture into the image cache unless its file is there already.
    bool getImage(const ImageRecord& record);

    // The sign-in handshake, in this order; each stops the sign-in when false.
    bool fetchRequestToken(std::string& authorizeUrl);
    bool oAuthHandlePIN(const std::string& authorizeUrl);
    bool fetchAccessToken();
    std::string getTwitterUsername();
    std::string getTwitterPassword();
    void askUserPwd();

    // Counters behind the progress gauge, shared by all objects.
    static inline std::uint32_t bytesReceived = 0;
    static inline std::int32_t bytesExpected = 0;

protected:
    // The connection class reads the account's name and credentials.
    std::string m_accountName;
    oAuth m_auth;

    // A derived class may hand over a response as libcurl would deliver it (the page-load
    // benchmark does, to measure a page without the network).
    void clearResponseBuffers();
    std::size_t saveLastWebResponse(const char* data, std::size_t length);

private:
    // Tests reach the helpers and the received data through this.
    friend class ApiClientTestPeer;

    // libcurl's result code (CURLcode), 0 for success; an int, so that this header and every
    // user of the connection need no libcurl header.
    using TransferResult = int;

    // At least libcurl's CURL_ERROR_SIZE (checked where libcurl is included).
    static constexpr std::size_t kErrorTextSize = 1024;

    void prepareRequest();
    void installCurlCallbacks();
    void resetCurlHandle();
    // URL, TLS verification and the transfer limits, set with every request.
    void setTransferTarget(const std::string& url);
    void setPostBody(const std::string& body);
    // Signs the request, sets its method (a POST or DELETE sends the body as its form) and
    // performs it; the header list lives only for the transfer. With signBody false the form
    // stays out of the signature, and so out of the header, which carries what it signs.
    TransferResult transferSigned(OAuthRequestType type, const std::string& url,
                                  const std::string& body, bool logHeader, bool signBody = true);
    unsigned responseStatus() const;
    // A signed request needs the application's credentials; says so when they are missing.
    bool consumerCredentialsPresent(const char* logName) const;

    static std::size_t receiveBody(char* data, std::size_t size, std::size_t count, void* object);
    static std::size_t receiveHeader(char* data, std::size_t size, std::size_t count, void* object);
    void takeServerDate(const std::string& value);
    void reportProgress() const;

    // The outcome of a POST or DELETE whose transfer completed.
    bool judgeWriteStatus(const char* logName);
    // A write whose transfer broke: refused before it went out, or its outcome unknown.
    void reportBrokenWrite(const char* logName, TransferResult result);

    // The signed GET of one of the web host's token endpoints (with the PIN as verifier for
    // the access token); the answer holds a token secret and is never logged.
    bool tokenRoundTrip(std::string_view path, bool withPin, std::string& answer);

    static void makeUserUrl(std::string& out, const std::string& base, const std::string& userInfo,
                            bool isUserId);
    static void appendPagingParams(std::string& url, const std::string& maxId, std::uint32_t count);

    std::string m_accountPassword;  // percent-encoded, never logged
    CurlEasyHandle m_curl;
    std::array<char, kErrorTextSize> m_errorText{};
    bool m_binaryMode = false;
    std::string m_responseText;
    std::vector<unsigned char> m_responseBytes;
    std::int32_t m_timeOffset = 0;
    // Guards the signer and the clock offset against credentials() from another thread.
    mutable std::mutex m_credentialsMutex;
    bool m_callbacksInstalled = false;
    bool m_reportsProgress = true;
};
