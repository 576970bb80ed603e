#pragma once

#include <cstddef>

#include "files/image_record.h"

// The cache file of a record exists and can be opened for reading (an empty or damaged
// file counts as cached: files are never refreshed).
bool imageIsCached(const ImageRecord& record);

// Writes a downloaded picture into the record's cache file. The bytes go to a temporary
// file first, which replaces the cache file only once every byte is written, so a full disk
// never leaves a truncated picture behind that would count as cached.
bool storeImage(const ImageRecord& record, const void* data, std::size_t length);
