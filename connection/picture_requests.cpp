#include "connection/picture_requests.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "api/picture_downloads.h"
#include "connection/input_level.h"
#include "connection/picture_functions.h"
#include "files/image_file.h"
#include "files/image_record.h"

namespace {

// Input thread only.
struct PictureRequests {
    std::unique_ptr<PictureDownloads> downloads;
    // Counts the download threads started: ids are those of one thread.
    std::uint64_t epoch = 0;
    std::map<std::uint64_t, std::function<void(bool)>> waiting;
};

PictureRequests& state() {
    static PictureRequests instance;
    return instance;
}

// Runs on the input thread for a picture that has arrived.
void arrive(std::uint64_t epoch, std::uint64_t id, bool stored) {
    PictureRequests& s = state();
    if (epoch != s.epoch) {
        return;
    }
    auto found = s.waiting.find(id);
    if (found == s.waiting.end()) {
        return;  // called off
    }
    std::function<void(bool)> arrived = std::move(found->second);
    s.waiting.erase(found);
    if (arrived) {
        arrived(stored);
    }
}

PictureDownloads& downloads() {
    PictureRequests& s = state();
    if (!s.downloads) {
        const std::uint64_t epoch = ++s.epoch;
        s.downloads = std::make_unique<PictureDownloads>([epoch](std::uint64_t id, bool stored) {
            reportAtInputLevel([epoch, id, stored] { arrive(epoch, id, stored); });
        });
    }
    return *s.downloads;
}

}  // namespace

void requestPicture(const ImageRecord& record, std::function<void(bool stored)> arrived) {
    if (imageIsCached(record)) {
        if (arrived) {
            arrived(true);
        }
        return;
    }
    if (!inputLevelPosterSet()) {
        const bool stored = downloadPicture(record);
        if (arrived) {
            arrived(stored);
        }
        return;
    }
    const std::uint64_t id = downloads().fetch(record);
    state().waiting.emplace(id, std::move(arrived));
}

bool picturesInFlight() {
    return !state().waiting.empty();
}

void cancelPictureRequests() {
    PictureRequests& s = state();
    s.waiting.clear();
    if (s.downloads) {
        s.downloads->cancelAll();
    }
}

void stopPictureRequests() {
    PictureRequests& s = state();
    s.waiting.clear();
    s.downloads.reset();
}
