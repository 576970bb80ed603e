#pragma once

#include <cstdint>

class ImageRecord;

// Pictures through the current connection, for the image cache.

// Downloads the record's picture into its cache file; the API client's result unchanged, and
// false, with no request, before any account is selected.
bool downloadPicture(const ImageRecord& record);

// Fills the record with photo j of tweet i of the current page; false when the tweet has no
// such photo or there is no page.
bool fillPhotoRecord(std::uint32_t i, std::uint32_t j, ImageRecord& record);
