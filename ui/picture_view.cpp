#include "ui/picture_view.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "connection/picture_requests.h"
#include "files/image_file.h"
#include "files/image_record.h"
#include "toolkit/picture.h"
#include "ui/view_state.h"

void whenPictureArrives(const ImageRecord& record, std::function<void(const char* file)> use) {
    const std::uint64_t page = viewState().pageGeneration;
    requestPicture(record, [page, file = imageFileName(record), use = std::move(use)](bool) {
        ViewState& state = viewState();
        if (state.pageGeneration != page || !use) {
            return;
        }
        // One that arrives while the page's text is built waits for the text.
        if (state.pageBuilding == page) {
            state.picturesAfterText.push_back([file, use] { use(file.c_str()); });
            return;
        }
        use(file.c_str());
    });
}

void placePicturesAfterText() {
    std::vector<std::function<void()>> held = std::move(viewState().picturesAfterText);
    viewState().picturesAfterText.clear();
    for (std::function<void()>& place : held) {
        place();
    }
}

std::unique_ptr<tk::Picture> makeCachedPicture(const ImageRecord& record) {
    auto picture = std::make_unique<tk::Picture>();
    tk::Picture* shown = picture.get();
    // The views of a page live until the page is cleared, which also makes this answer late.
    whenPictureArrives(record, [shown](const char* file) { shown->setFile(file); });
    return picture;
}
