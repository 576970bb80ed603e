#include "ui/image_cache.h"

#include <cstring>
#include <string>
#include <string_view>

#include "connection/connection_state.h"
#include "connection/twitter.h"
#include "data/json_data.h"
#include "text/text_util.h"
#include "ui/image_record.h"

namespace {

HeapText heapCopy(const std::string& text) {
    HeapText copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

// The download's result is not needed: a picture that failed to arrive is a missing file,
// which shows empty.
void download(const ImageRecord& record) {
    if (Twitter* twitter = currentTwitter()) {
        twitter->getImage(record);
    }
}

}  // namespace

HeapText fetchImage(const char* address, bool thumbnail, const char* cacheDir) {
    const ImageRecord record(stringFrom(address), thumbnail, stringFrom(cacheDir));
    download(record);
    return heapCopy(imageFileName(record));
}

ImageRecord fullSizeImageRecord(const char* address, const char* cacheDir) {
    constexpr std::string_view kSmallMarker = "_normal.";
    std::string fullSize = stringFrom(address);
    const std::size_t marker = fullSize.find(kSmallMarker);
    if (marker != std::string::npos) {
        fullSize.erase(marker, kSmallMarker.size() - 1);  // the dot stays
    }
    return ImageRecord(std::move(fullSize), false, stringFrom(cacheDir));
}

HeapText fetchFullSizeImage(const char* address, const char* cacheDir) {
    const ImageRecord record = fullSizeImageRecord(address, cacheDir);
    download(record);
    return heapCopy(imageFileName(record));
}

bool photoRecord(std::uint32_t i, std::uint32_t j, const char* cacheDir, ImageRecord& record) {
    record = ImageRecord(true, stringFrom(cacheDir));
    return currentPageDocument().fillImage(i, j, record);
}

bool fetchPhoto(std::uint32_t i, std::uint32_t j, const char* cacheDir, HeapText& thumbnailFile,
                HeapText& photoAddress) {
    ImageRecord record(true, stringFrom(cacheDir));
    if (!currentPageDocument().fillImage(i, j, record)) {
        return false;
    }
    download(record);
    thumbnailFile = heapCopy(imageFileName(record));
    photoAddress = heapCopy(record.imageUrl());
    return true;
}
