#pragma once

#include <functional>
#include <memory>

class ImageRecord;

namespace tk {
class Picture;
}

// A picture control of a view for the record's picture in the image cache: it shows the
// cached file at once, or stays empty until the picture has arrived; a picture that arrives
// after its page has gone is dropped. A picture that fails leaves its place empty.
std::unique_ptr<tk::Picture> makeCachedPicture(const ImageRecord& record);

// Fetches the record's picture (unless cached) and then runs `use` at the input level with
// the cache file's name, as long as the page shown when it was asked for is still shown.
// One that arrives while the page's views are being built waits for placePicturesAfterText.
void whenPictureArrives(const ImageRecord& record, std::function<void(const char* file)> use);
// Places the pictures that arrived while the page's text was built (its views are in place,
// or their building has stopped with the page as far as it is built).
void placePicturesAfterText();
