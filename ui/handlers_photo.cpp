// A photo under a tweet: the full-size photo in the picture viewer.
#include <string>

#include "diag/debug_log.h"
#include "platform/commands.h"
#include "text/text_util.h"
#include "ui/handlers.h"
#include "ui/image_cache.h"
#include "ui/picture_view.h"
#include "ui/shell.h"

namespace {

constexpr const char* kLogName = "Hooks";
// The platform runs the desktop's picture viewer for the system's own viewer.
constexpr const char* kSystemViewer = "Multiview";

}  // namespace

void imagePressedHook(const char* photoAddress) {
    const char* address = textOrEmpty(photoAddress);
    debugLog(kLogName, "Image pressed", address, 2);
    setLamp(LampState::Sending);
    const ImageRecord photo = fullSizeImageRecord(address, shellSettings().cacheDir.c_str());
    // Fetched off the input thread; a photo that comes after its page has gone is not shown.
    whenPictureArrives(photo, [](const char* fileName) {
        debugLog(kLogName, "Image loaded", fileName, 0);
        setLamp(LampState::Ok);

        const std::string& configured = shellSettings().viewerCommand;
        const std::string viewer = configured.empty() ? kSystemViewer : configured;
        debugLog(kLogName, "starting viewer", viewer + " " + fileName, 0);
        // The file name goes to the viewer as one argument, never through a command
        // interpreter; the window does not wait for the viewer.
        if (!platform::startCommand(viewer, fileName)) {
            debugLog(kLogName, "Cannot start the picture viewer", viewer, 0);
            setLamp(LampState::Error);
        }
    });
}
