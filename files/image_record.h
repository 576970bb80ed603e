#pragma once

#include <string>
#include <string_view>

// One picture to be fetched into the image cache: where the cache lives, the picture's
// address, and whether the small variant of a photo is meant.
class ImageRecord {
public:
    // A record with no address yet; the photo look-up sets it later.
    ImageRecord(bool thumbnail, std::string cacheDir);
    ImageRecord(std::string address, bool thumbnail, std::string cacheDir);

    void setImageUrl(std::string_view address) { m_address.assign(address); }

    // Valid until the record is changed (setImageUrl) or destroyed.
    const std::string& imageUrl() const { return m_address; }
    const std::string& cacheDir() const { return m_cacheDir; }
    bool isThumbnail() const { return m_thumbnail; }

private:
    std::string m_cacheDir;
    std::string m_address;
    bool m_thumbnail;
};

// The part of an address after its last "/"; an address without "/" is used whole.
std::string_view imageBaseName(std::string_view address);

// The cache directory, "thumb_" for a thumbnail, then the address's base name, glued
// together as they are (a directory without a trailing separator becomes a name prefix).
std::string imageFileName(const ImageRecord& record);
