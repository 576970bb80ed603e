/*
 * Builds an image record for each picture the views show, has downloadPicture fetch it into the
 * cache directory, and returns the cache file's name as a heap copy. fullSizeImageRecord turns a
 * profile picture address into its full-size form, and fetchFullSizeImage builds on it.
 * photoRecord and fetchPhoto both fill a thumbnail record for photo j of tweet i through
 * fillPhotoRecord, but only fetchPhoto downloads and hands out names.
 */
#include "ui/image_cache.h"

#include <cstring>
#include <string>
#include <string_view>

#include "connection/picture_functions.h"
#include "files/image_record.h"
#include "text/text_util.h"

namespace {

HeapText heapCopy(const std::string& text) {
    // One extra byte holds the terminating zero, which is copied too, so the copy is a complete C
    // string.
    HeapText copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

}  // namespace

HeapText fetchImage(const char* address, bool thumbnail, const char* cacheDir) {
    const ImageRecord record(stringFrom(address), thumbnail, stringFrom(cacheDir));
    // The download's result is not needed: a picture that failed to arrive is a missing file,
    // which shows empty.
    downloadPicture(record);
    return heapCopy(imageFileName(record));
}

ImageRecord fullSizeImageRecord(const char* address, const char* cacheDir) {
    constexpr std::string_view kSmallMarker = "_normal.";
    std::string fullSize = stringFrom(address);
    const std::size_t marker = fullSize.find(kSmallMarker);
    if (marker != std::string::npos) {
        // The erase is one byte shorter than the marker, so "pic_normal.jpg" becomes "pic.jpg";
        // only the first "_normal." is changed.
        fullSize.erase(marker, kSmallMarker.size() - 1);  // the dot stays
    }
    return ImageRecord(std::move(fullSize), false, stringFrom(cacheDir));
}

HeapText fetchFullSizeImage(const char* address, const char* cacheDir) {
    const ImageRecord record = fullSizeImageRecord(address, cacheDir);
    downloadPicture(record);
    return heapCopy(imageFileName(record));
}

bool photoRecord(std::uint32_t i, std::uint32_t j, const char* cacheDir, ImageRecord& record) {
    record = ImageRecord(true, stringFrom(cacheDir));
    return fillPhotoRecord(i, j, record);
}

bool fetchPhoto(std::uint32_t i, std::uint32_t j, const char* cacheDir, HeapText& thumbnailFile,
                HeapText& photoAddress) {
    ImageRecord record(true, stringFrom(cacheDir));
    // On false nothing is downloaded and both outputs keep their old values.
    if (!fillPhotoRecord(i, j, record)) {
        return false;
    }
    downloadPicture(record);
    thumbnailFile = heapCopy(imageFileName(record));
    photoAddress = heapCopy(record.imageUrl());
    return true;
}
