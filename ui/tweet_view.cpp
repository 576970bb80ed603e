// One tweet of the page as a view: a frame titled with the date, holding a grid of the
// button bar and name line, the author's picture and the text, then the row of photos.
#include "ui/tweet_view.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "connection/account_functions.h"
#include "connection/page_functions.h"
#include "diag/debug_log.h"
#include "text/display_strings.h"
#include "text/text_util.h"
#include "toolkit/button_bar.h"
#include "toolkit/editor.h"
#include "toolkit/group.h"
#include "toolkit/picture.h"
#include "toolkit/spacer.h"
#include "toolkit/text.h"
#include "ui/handlers.h"
#include "ui/image_cache.h"
#include "ui/picture_view.h"
#include "ui/replaced_tweet.h"
#include "ui/shell.h"
#include "ui/tweet_view_name.h"

namespace {

constexpr const char* kLogName = "createTweetView";

// The buttons of a tweet view, by id.
constexpr int kFollowButton = 0;
constexpr int kUnfollowButton = 1;
constexpr int kRetweetButton = 2;
constexpr int kInfoButton = 3;

constexpr int kTextRowsBeyondLineFeeds = 5;
constexpr std::size_t kAccountNameSize = 256;

const char* pooled(const std::string& text) {
    return newDisplayString(text.data(), text.size());
}

// A converted copy in the pool, or a pooled copy of the text as received; "" for none.
const char* pooledName(const char* utf8) {
    return textOrEmpty(pooled(convertedName(utf8)));
}

struct ButtonStates {
    bool retweetHidden = false;
    bool followHidden = false;
    bool followDisabled = false;
    bool unfollowHidden = false;
};

ButtonStates buttonStates(std::uint32_t i) {
    ButtonStates states;
    const bool following = isFollowing(i);
    states.followHidden = following;
    states.unfollowHidden = !following;
    states.retweetHidden = wasRetweeted(i);
    // The account's own tweets cannot be followed.
    char account[kAccountNameSize] = {};
    copyUserName(account, sizeof account);
    const char* author = getUserScreename(i);
    states.followDisabled = author != nullptr && std::strcmp(author, account) == 0;
    return states;
}

std::unique_ptr<tk::ButtonBar> makeButtonBar(const ButtonStates& states, const char* screenName,
                                             const char* tweetId) {
    auto bar = std::make_unique<tk::ButtonBar>(tk::Orientation::Horizontal);
    bar->setImages(shellSettings().imageFolder,
                   {"retweet.png", "AddUser.png", "RemoveUser.png", "InfoUser.png"});
    // The images alone show what a button does: a screen reader says its name.
    const std::string atAuthor = std::string("@") + screenName;
    bar->addButton(
        {kRetweetButton, 0, "", "Retweet this tweet.", states.retweetHidden, false, "Retweet"});
    bar->addButton({kFollowButton, 1, "", "Follow this user.", states.followHidden,
                    states.followDisabled, "Follow " + atAuthor});
    bar->addButton({kUnfollowButton, 2, "", "Unfollow this user.", states.unfollowHidden, false,
                    "Unfollow " + atAuthor});
    bar->addButton({kInfoButton, 3, "", "Show more infos about this user and all his/her tweets.",
                    false, false, "About " + atAuthor});
    bar->setOnRelease(kInfoButton, [screenName] { userButtonHook(screenName); });
    bar->setOnRelease(kFollowButton, [screenName] { followHook(screenName); });
    bar->setOnRelease(kUnfollowButton, [screenName] { unfollowHook(screenName); });
    bar->setOnRelease(kRetweetButton, [tweetId] { retweetHook(tweetId); });
    return bar;
}

std::unique_ptr<tk::Group> makeHeaderLine(std::unique_ptr<tk::ButtonBar> bar,
                                          const char* nameLine) {
    auto header = std::make_unique<tk::Group>(tk::Orientation::Horizontal);
    header->add(std::move(bar));
    auto name = std::make_unique<tk::Text>();
    // Names are shown as they stand: an escape byte in a name styles nothing.
    name->setPlain(true);
    name->setBold(true);
    name->setContents(nameLine);
    name->setWeight(1);
    header->add(std::move(name));
    return header;
}

std::unique_ptr<tk::Editor> makeTweetText(const char* text) {
    const tk::EditorClass* editorClass = shell().editorClass;
    std::unique_ptr<tk::Editor> editor =
        editorClass != nullptr ? editorClass->create() : std::make_unique<tk::Editor>();
    const auto lineFeeds = std::count(text, text + std::strlen(text), '\n');
    editor->setReadOnly(true);
    editor->setRows(static_cast<int>(lineFeeds) + kTextRowsBeyondLineFeeds);
    editor->setContents(text);
    editor->setCycleChain(true);
    editor->setOnDoubleClick(TextDoubleClick);
    return editor;
}

std::unique_ptr<tk::Group> makeEmptyCell() {
    auto cell = std::make_unique<tk::Group>(tk::Orientation::Horizontal);
    cell->addNew<tk::Spacer>();
    return cell;
}

// Adds one clickable thumbnail per photo of tweet i, then the 1-pixel spacer.
void fillPhotoRow(tk::Group& row, std::uint32_t i) {
    const char* cacheDir = shellSettings().cacheDir.c_str();
    for (std::uint32_t j = 0;; ++j) {
        ImageRecord thumbnail(true, std::string());
        if (!photoRecord(i, j, cacheDir, thumbnail)) {
            break;
        }
        debugLog(kLogName, "Adding image", imageFileName(thumbnail), 2);
        const char* photoAddress = newDisplayStringFrom(thumbnail.imageUrl().c_str());
        auto& picture = row.add(makeCachedPicture(thumbnail));
        picture.setAccessibleName("Photo " + std::to_string(j + 1));
        picture.setAccessibleDescription("Show the photo in the picture viewer.");
        picture.setOnRelease([photoAddress] { imagePressedHook(photoAddress); });
    }
    // The photos keep their size; the spacer takes the rest of the width, so they stand at
    // the left.
    row.addNew<tk::Spacer>().setFixedHeight(1);
}

}  // namespace

std::unique_ptr<tk::Group> createTweetView(int index) {
    if (index < 0) {
        return nullptr;
    }
    const auto i = static_cast<std::uint32_t>(index);
    const char* date = getTweetDate(i);
    if (date == nullptr) {
        return nullptr;
    }

    const char* retweetedName = getRetweetedName(i);
    const char* nameLine = nullptr;
    if (retweetedName != nullptr && *retweetedName != '\0') {
        nameLine = pooled(retweetNameLine(getRetweeterName(i), retweetedName));
        debugLog(kLogName, "Retweeted by", retweetedName, 1);
    } else {
        nameLine = pooled(authorNameLine(getUserName(i)));
    }
    const char* screenName = pooledName(getUserScreename(i));
    // A copy: the page document is replaced by the next successful fetch.
    const char* tweetId = newDisplayStringFrom(getTweetIDString(i));

    debugLog(kLogName, "Loading user image", index, 2);
    const ImageRecord authorPicture(stringFrom(getUserImageURL(i)), false,
                                    shellSettings().cacheDir);
    debugLog(kLogName, "Image retrieved", imageFileName(authorPicture), 2);

    const char* text = getReplacedTweet(i);
    const ButtonStates states = buttonStates(i);

    auto grid = tk::Group::grid(2);
    grid->add(makeEmptyCell());
    grid->add(makeHeaderLine(makeButtonBar(states, screenName, tweetId), textOrEmpty(nameLine)));
    grid->add(makeCachedPicture(authorPicture));
    grid->add(makeTweetText(textOrEmpty(text))).setWeight(1);

    auto frame = std::make_unique<tk::Group>(tk::Orientation::Vertical);
    frame->setFrame(tk::Frame::Group);
    frame->setFrameTitle(date);
    // A screen reader reads the tweet as author, date and text.
    frame->setAccessibleName(std::string(textOrEmpty(nameLine)) + ", " + date);
    frame->setAccessibleDescription(textOrEmpty(text));
    frame->setBackground(shellSettings().tweetBackground);
    frame->add(std::move(grid));
    fillPhotoRow(frame->addNew<tk::Group>(tk::Orientation::Horizontal), i);

    debugLog(kLogName, "Returning new object", "", 2);
    return frame;
}
