#include "api/picture_downloads.h"

#include <curl/curl.h>

#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "api/transfer_options.h"
#include "diag/debug_log.h"
#include "files/image_file.h"
#include "files/image_record.h"

namespace {

constexpr const char* kLogName = "PictureDownloads";

struct Request {
    std::uint64_t id = 0;
    ImageRecord record{false, std::string()};
};

struct Transfer {
    // Every request for this picture while it is on its way: one transfer answers them all.
    std::vector<std::uint64_t> ids;
    ImageRecord record{false, std::string()};
    std::string url;
    CURL* easy = nullptr;
    std::vector<unsigned char> body;
};

std::size_t receive(char* data, std::size_t size, std::size_t count, void* object) {
    auto* transfer = static_cast<Transfer*>(object);
    const std::size_t length = size * count;
    transfer->body.insert(transfer->body.end(), data, data + length);
    return length;
}

std::string addressOf(const ImageRecord& record) {
    std::string url = record.imageUrl();
    if (record.isThumbnail()) {
        url += ":thumb";
    }
    return url;
}

}  // namespace

struct PictureDownloads::Impl {
    explicit Impl(Done callback) : done(std::move(callback)) {}

    Done done;
    std::mutex mutex;
    std::deque<Request> queued;  // guarded by mutex
    std::uint64_t lastId = 0;    // guarded by mutex
    bool cancelling = false;     // guarded by mutex
    bool stopping = false;       // guarded by mutex
    CURLM* multi = nullptr;
    std::list<Transfer> running;  // the downloads' thread only
    std::thread thread;

    void serve();
    void takeRequests(std::deque<Request>& into, bool& cancel, bool& stop);
    void start(Request request);
    Transfer* runningFor(const std::string& url, const std::string& cacheDir);
    bool finishDone();
    void finish(Transfer& transfer, CURLcode result);
    void dropRunning();
};

PictureDownloads::PictureDownloads(Done done) : m_impl(std::make_unique<Impl>(std::move(done))) {
    Impl& d = *m_impl;
    d.multi = curl_multi_init();
    curl_multi_setopt(d.multi, CURLMOPT_PIPELINING, static_cast<long>(CURLPIPE_MULTIPLEX));
    curl_multi_setopt(d.multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(kMostAtOnce));
    d.thread = std::thread([&d] { d.serve(); });
}

PictureDownloads::~PictureDownloads() {
    Impl& d = *m_impl;
    {
        const std::lock_guard<std::mutex> lock(d.mutex);
        d.stopping = true;
    }
    curl_multi_wakeup(d.multi);
    d.thread.join();
    curl_multi_cleanup(d.multi);
}

std::uint64_t PictureDownloads::fetch(const ImageRecord& record) {
    Impl& d = *m_impl;
    std::uint64_t id = 0;
    {
        const std::lock_guard<std::mutex> lock(d.mutex);
        id = ++d.lastId;
        d.queued.push_back(Request{id, record});
    }
    curl_multi_wakeup(d.multi);
    return id;
}

void PictureDownloads::cancelAll() {
    Impl& d = *m_impl;
    {
        const std::lock_guard<std::mutex> lock(d.mutex);
        d.queued.clear();
        d.cancelling = true;
    }
    curl_multi_wakeup(d.multi);
}

void PictureDownloads::Impl::takeRequests(std::deque<Request>& into, bool& cancel, bool& stop) {
    const std::lock_guard<std::mutex> lock(mutex);
    cancel = cancelling;
    cancelling = false;
    stop = stopping;
    if (cancel) {
        // Requests queued after the call-off stay; those before were cleared by it.
        into.clear();
    }
    while (!queued.empty()) {
        into.push_back(std::move(queued.front()));
        queued.pop_front();
    }
}

void PictureDownloads::Impl::serve() {
    std::deque<Request> waiting;
    for (;;) {
        bool cancel = false;
        bool stop = false;
        takeRequests(waiting, cancel, stop);
        if (cancel || stop) {
            dropRunning();
        }
        if (stop) {
            return;
        }
        while (static_cast<int>(running.size()) < kMostAtOnce && !waiting.empty()) {
            Request request = std::move(waiting.front());
            waiting.pop_front();
            start(std::move(request));
        }
        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        if (finishDone()) {
            continue;  // their places go to the next in the queue before any wait
        }
        // Sleeps until a socket is ready, a request or call-off wakes it, or a second passes
        // (the transfers' own time limits are checked then).
        if (!running.empty() || waiting.empty()) {
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }
}

void PictureDownloads::Impl::start(Request request) {
    std::string url = addressOf(request.record);
    if (Transfer* same = runningFor(url, request.record.cacheDir())) {
        same->ids.push_back(request.id);
        return;
    }
    if (imageIsCached(request.record)) {
        done(request.id, true);
        return;
    }
    Transfer& transfer = running.emplace_back();
    transfer.ids.push_back(request.id);
    transfer.record = std::move(request.record);
    transfer.url = std::move(url);
    debugLog(kLogName, "Loading image...", transfer.url, 1);
    CURL* easy = curl_easy_init();
    transfer.easy = easy;
    if (easy == nullptr) {
        running.pop_back();
        done(request.id, false);
        return;
    }
    curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // Only over verified TLS: a picture swapped on the way would be decoded as it came.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    setVerifiedTlsAndTimeLimits(easy);
    // Waits for a connection that can carry several streams rather than opening another.
    curl_easy_setopt(easy, CURLOPT_PIPEWAIT, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl_multi_add_handle(multi, easy);
}

Transfer* PictureDownloads::Impl::runningFor(const std::string& url, const std::string& cacheDir) {
    for (Transfer& transfer : running) {
        if (transfer.url == url && transfer.record.cacheDir() == cacheDir) {
            return &transfer;
        }
    }
    return nullptr;
}

bool PictureDownloads::Impl::finishDone() {
    bool finished = false;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        const CURLcode result = message->data.result;
        finish(*transfer, result);
        finished = true;
        for (auto it = running.begin(); it != running.end(); ++it) {
            if (&*it == transfer) {
                running.erase(it);
                break;
            }
        }
    }
    return finished;
}

void PictureDownloads::Impl::finish(Transfer& transfer, CURLcode result) {
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi, transfer.easy);
    curl_easy_cleanup(transfer.easy);
    transfer.easy = nullptr;
    bool stored = false;
    if (result != CURLE_OK) {
        debugLog(kLogName, "Error loading image", curl_easy_strerror(result), 1);
    } else if (status <= 399) {
        stored = storeImage(transfer.record, transfer.body.data(), transfer.body.size());
    } else {
        debugLog(kLogName, "Error loading image", static_cast<std::int32_t>(status), 1);
    }
    for (const std::uint64_t id : transfer.ids) {
        done(id, stored);
    }
}

void PictureDownloads::Impl::dropRunning() {
    for (Transfer& transfer : running) {
        curl_multi_remove_handle(multi, transfer.easy);
        curl_easy_cleanup(transfer.easy);
    }
    running.clear();
}
