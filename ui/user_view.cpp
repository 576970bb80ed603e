/*
 * Builds the user view. The profile table in the shared view state is filled with fixed titles and
 * the shown user's values, converted for display. Then the user's full-size cached picture, kept
 * in the middle by two spacers, is stacked over a two-column list whose display callback reads
 * that table row by row. Values that must outlive this call go to the display pool, so the table's
 * pointers stay usable until the pool is released. The table must be filled before the list draws,
 * and userEntryTitle and userEntryValue read the same table.
 */
#include "ui/user_view.h"

#include <array>
#include <cstdint>
#include <memory>

#include "connection/page_functions.h"
#include "connection/shown_user_functions.h"
#include "diag/debug_log.h"
#include "text/charset.h"
#include "text/display_strings.h"
#include "text/text_util.h"
#include "toolkit/group.h"
#include "toolkit/picture.h"
#include "toolkit/spacer.h"
#include "toolkit/two_column_list.h"
#include "ui/image_cache.h"
#include "ui/picture_view.h"
#include "ui/shell.h"
#include "ui/view_state.h"

namespace {

constexpr std::uint32_t kListIdentifier = 0x4E4C3031;  // "NL01"
constexpr const char* kListHelp =
    "The nice multicolumn\ndraggable list\nwith char selection\npossibility :)";

// Accepts the end-marker row too, so row 7 passes here but holds only null pointers.
bool validRow(int row) {
    return row >= 0 && row < kProfileTableRows;
}

// The profile as the list shows it; rebuilt by every user view.
std::array<const char*, kProfileTableRows>& titles() {
    return viewState().profileTitles;
}

std::array<const char*, kProfileTableRows>& values() {
    return viewState().profileValues;
}

std::unique_ptr<tk::TwoColumnList> makeProfileList() {
    auto list = std::make_unique<tk::TwoColumnList>();
    list->setIdentifier(kListIdentifier);
    list->setCentred(true);
    // When the row is out of range or an entry is null (as in the end-marker row), the callback
    // leaves `first` or `second` as it was passed in.
    list->setDisplay([](int row, std::string& first, std::string& second) {
        if (!validRow(row)) {
            return;
        }
        if (titles()[row] != nullptr) {
            first = titles()[row];
        }
        if (values()[row] != nullptr) {
            second = values()[row];
        }
    });
    // Only the seven profile rows are listed. The end-marker row lies outside this count.
    list->setRowCount(kProfileRows);
    list->setCycleChain(true);
    list->setHelp(kListHelp);
    return list;
}

std::unique_ptr<tk::Group> makeCentredPicture(const ImageRecord& picture) {
    // The picture keeps its size; the two spacers share the free width and keep it in the
    // middle.
    auto row = std::make_unique<tk::Group>(tk::Orientation::Horizontal);
    row->addNew<tk::Spacer>();
    row->add(makeCachedPicture(picture));
    row->addNew<tk::Spacer>();
    return row;
}

}  // namespace

bool addToEntries(const char* title, const char* value, int row) {
    constexpr const char* kLogName = "addToEntries";
    debugLog(kLogName, "Adding entry", row, 2);
    if (!validRow(row)) {
        return false;
    }
    // A missing value still fills the row, so the list shows its title with "unknown". The false
    // result lets createUserView stop when the name is the one missing.
    if (value == nullptr) {
        debugLog(kLogName, "Entry unknown", textOrEmpty(title), 1);
        values()[row] = "unknown";
        titles()[row] = title;
        return false;
    }
    HeapText converted = convertString(value, true);
    // `shown` is read before the converted text is handed to the display pool, so it keeps
    // pointing at the text the pool now holds.
    const char* shown = converted.get();
    if (converted) {
        addDisplayString(std::move(converted));
    } else {
        // A copy of the text as received: the user document is replaced by the next user
        // fetch even when that load fails and this view stays.
        shown = newDisplayStringFrom(value);
    }
    // An empty value, or a copy that came back null, shows as one blank so that the row still has
    // a visible value.
    if (shown == nullptr || *shown == '\0') {
        shown = " ";
    }
    values()[row] = shown;
    titles()[row] = title;
    debugLog(kLogName, "Added entry", shown, 2);
    debugLog(kLogName, "Added entry", textOrEmpty(title), 2);
    return true;
}

std::unique_ptr<tk::Group> createUserView() {
    constexpr const char* kLogName = "createUserView";
    debugLog(kLogName, "", "", 2);
    // Only a missing name cancels the view. Any other missing field just shows "unknown".
    if (!addToEntries("User name", getShownUserName(), 0)) {
        return nullptr;
    }
    addToEntries("Screen Name", getShownUserScreename(), 1);
    // The title is spelled as users of the program know it.
    addToEntries("Descpription", getShownUserDescription(), 2);
    addToEntries("URL", getShownUserURL(), 3);
    addToEntries("Followers", getShownUserFollowers(), 4);
    addToEntries("Location", getShownUserLocation(), 5);
    addToEntries("Friends", getShownUserFriends(), 6);
    // Clears the end-marker row, which none of the calls above fill.
    titles()[kProfileRows] = nullptr;
    values()[kProfileRows] = nullptr;

    // The picture address comes from the page's first tweet (index 0). So a page without one gives
    // no view, even though the table has already been filled.
    const char* pictureAddress = getUserImageURL(0);
    if (pictureAddress == nullptr) {
        return nullptr;
    }
    const ImageRecord picture =
        fullSizeImageRecord(pictureAddress, shellSettings().cacheDir.c_str());

    auto view = std::make_unique<tk::Group>(tk::Orientation::Vertical);
    view->add(makeCentredPicture(picture));
    view->add(makeProfileList());
    return view;
}

const char* userEntryTitle(int row) {
    return validRow(row) ? titles()[row] : nullptr;
}

const char* userEntryValue(int row) {
    return validRow(row) ? values()[row] : nullptr;
}
