#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class ImageRecord;

// Pictures fetched into the image cache on a thread of their own: at most six at a time, over
// connections kept from one picture to the next (HTTP/2 streams on one connection where the
// host offers it). Unsigned, from any host, over verified TLS only; each picture is written
// into its cache file as the API client's own download writes it (a temporary file first).
// A picture whose file is there already is not fetched again, nor one on its way: a request
// for it joins the transfer under way.
class PictureDownloads {
public:
    // Runs on the downloads' thread when a picture has arrived (or failed: then `stored` is
    // false and its file does not exist). Never runs for a download called off.
    using Done = std::function<void(std::uint64_t id, bool stored)>;

    explicit PictureDownloads(Done done);
    // Calls every download off and waits for the thread to end.
    ~PictureDownloads();
    PictureDownloads(const PictureDownloads&) = delete;
    PictureDownloads& operator=(const PictureDownloads&) = delete;

    // Queues the picture; returns the id that `done` reports it with (never 0).
    std::uint64_t fetch(const ImageRecord& record);
    // Calls off every download that has not reported yet.
    void cancelAll();

    // At most this many transfers run at once.
    static constexpr int kMostAtOnce = 6;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
