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
    ViewState& state = viewState();
    const std::uint64_t page = state.pageGeneration;
    auto ask = [page, record, use = std::move(use)]() mutable {
        if (viewState().pageGeneration != page) {
            return;  // its views have gone before it was asked for
        }
        requestPicture(record, [page, file = imageFileName(record), use = std::move(use)](bool) {
            if (viewState().pageGeneration == page && use) {
                use(file.c_str());
            }
        });
    };
    // A cached picture shows at once; one to fetch waits for the text of its page.
    if (state.pageBuilding == page && page != 0 && !imageIsCached(record)) {
        state.picturesAfterText.push_back(std::move(ask));
        return;
    }
    ask();
}

void askPicturesAfterText() {
    std::vector<std::function<void()>> held = std::move(viewState().picturesAfterText);
    viewState().picturesAfterText.clear();
    for (std::function<void()>& ask : held) {
        ask();
    }
}

std::unique_ptr<tk::Picture> makeCachedPicture(const ImageRecord& record) {
    auto picture = std::make_unique<tk::Picture>();
    tk::Picture* shown = picture.get();
    // The views of a page live until the page is cleared, which also makes this answer late.
    whenPictureArrives(record, [shown](const char* file) { shown->setFile(file); });
    return picture;
}
