#pragma once

#include <cstdint>

#include "files/image_record.h"
#include "text/heap_text.h"

// The pictures the views show, fetched into the image cache through the current
// connection unless their file is there already. Each returns the cache file's name; when
// the download fails the name refers to a file that does not exist, and the next fetch of
// the same picture tries again.

// The picture at the address (its thumbnail when asked) in the cache directory.
HeapText fetchImage(const char* address, bool thumbnail, const char* cacheDir);

// The full-size variant of a profile picture: the address without its first "_normal"
// before a dot.
HeapText fetchFullSizeImage(const char* address, const char* cacheDir);

// The thumbnail of photo j of tweet i of the current page. False, with no request, when
// the tweet has no such photo; otherwise true with the thumbnail's file name and the
// photo's address.
bool fetchPhoto(std::uint32_t i, std::uint32_t j, const char* cacheDir, HeapText& thumbnailFile,
                HeapText& photoAddress);

// The same pictures as records, without fetching them: the views hand them to the picture
// requests, which fetch off the input thread.
ImageRecord fullSizeImageRecord(const char* address, const char* cacheDir);
// False when tweet i of the current page has no photo j.
bool photoRecord(std::uint32_t i, std::uint32_t j, const char* cacheDir, ImageRecord& record);
