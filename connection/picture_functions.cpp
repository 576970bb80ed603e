#include "connection/picture_functions.h"

#include "connection/connection_state.h"
#include "connection/twitter.h"
#include "data/json_data.h"

bool downloadPicture(const ImageRecord& record) {
    Twitter* twitter = currentTwitter();
    return twitter != nullptr && twitter->getImage(record);
}

bool fillPhotoRecord(std::uint32_t i, std::uint32_t j, ImageRecord& record) {
    return currentPageDocument().fillImage(i, j, record);
}
