#include "files/image_record.h"

#include <utility>

ImageRecord::ImageRecord(bool thumbnail, std::string cacheDir)
    : m_cacheDir(std::move(cacheDir)), m_thumbnail(thumbnail) {}

ImageRecord::ImageRecord(std::string address, bool thumbnail, std::string cacheDir)
    : m_cacheDir(std::move(cacheDir)), m_address(std::move(address)), m_thumbnail(thumbnail) {}

std::string_view imageBaseName(std::string_view address) {
    const std::size_t slash = address.rfind('/');
    return slash == std::string_view::npos ? address : address.substr(slash + 1);
}

std::string imageFileName(const ImageRecord& record) {
    constexpr std::string_view kThumbnailPrefix = "thumb_";
    const std::string_view base = imageBaseName(record.imageUrl());
    std::string name;
    name.reserve(record.cacheDir().size() + kThumbnailPrefix.size() + base.size());
    name.append(record.cacheDir());
    if (record.isThumbnail()) {
        name.append(kThumbnailPrefix);
    }
    name.append(base);
    return name;
}
