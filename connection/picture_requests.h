#pragma once

#include <functional>

class ImageRecord;

// Pictures for the views, fetched into the image cache off the input thread (at most six at
// a time, see api/picture_downloads.h). Without an input loop to hand results to, a picture
// is fetched at once through the current connection, before the call returns.

// Starts fetching the record's picture unless its file is there already; `arrived` then runs
// at the input level with whether the file is there now.
void requestPicture(const ImageRecord& record, std::function<void(bool stored)> arrived);
// Pictures asked for whose `arrived` has not run yet.
bool picturesInFlight();
// Calls off every picture whose `arrived` has not run; theirs never will.
void cancelPictureRequests();
// Ends the pictures' thread (shutdown); a later request starts it again.
void stopPictureRequests();
