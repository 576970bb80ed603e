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
#include "toolkit/button.h"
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
#include "ui/shown_tweets.h"
#include "ui/timeline_view.h"
#include "ui/tweet_view_name.h"
#include "ui/view_state.h"

namespace {

constexpr const char* kLogName = "createTweetView";

constexpr int kTextRowsBeyondLineFeeds = 5;
constexpr std::size_t kAccountNameSize = 256;

const char* pooled(const std::string& text) {
    return newDisplayString(text.data(), text.size());
}

// A converted copy in the pool, or a pooled copy of the text as received; "" for none.
const char* pooledName(const char* utf8) {
    return textOrEmpty(pooled(convertedName(utf8)));
}

bool isAccount(const char* screenName) {
    char account[kAccountNameSize] = {};
    copyUserName(account, sizeof account);
    return screenName != nullptr && std::strcmp(screenName, account) == 0;
}

// The address of the first link of tweet i, as a double-click on it opens it; a copy in the
// pool, or nothing.
const char* firstLinkOf(std::uint32_t i) {
    if (getLinkCount(i) <= 0) {
        return nullptr;
    }
    return newDisplayStringFrom(getLinkTargetURL(i, 0));
}

// What the view of tweet i shows of its state; the texts the hooks get are pooled.
ShownTweet shownTweetOf(std::uint32_t i, const char* screenName) {
    ShownTweet shown;
    shown.index = static_cast<int>(i);
    shown.tweetId = stringFrom(getTweetIDString(i));
    shown.shownId = stringFrom(getTweetBaseIDString(i));
    if (shown.shownId.empty()) {
        shown.shownId = shown.tweetId;
    }
    shown.authorId = stringFrom(getUserIDString(i));
    shown.authorName = screenName;
    const char* writer = getTweetAuthorScreename(i);
    shown.writerName = pooledName(writer);
    // As received, byte for byte: the account's own tweets and own name.
    shown.own = isAccount(writer);
    shown.ownAuthor = isAccount(getUserScreename(i));
    shown.following = isFollowing(i);
    shown.retweeted = wasRetweeted(i) || getMyRetweetIDString(i) != nullptr;
    shown.liked = isFavorited(i);
    shown.retweets = getRetweetCount(i);
    shown.likes = getFavoriteCount(i);
    return shown;
}

std::unique_ptr<tk::ButtonBar> makeButtonBar(const ShownTweet& shown, const char* tweetId,
                                             const char* shownId) {
    auto bar = std::make_unique<tk::ButtonBar>(tk::Orientation::Horizontal);
    bar->setImages(shellSettings().imageFolder, tweetButtonImages());
    for (const tk::BarButton& button : tweetButtons(shown)) {
        bar->addButton(button);
    }
    const char* screenName = shown.authorName;
    const char* writerName = shown.writerName;
    using namespace tweet_button;
    bar->setOnRelease(kInfo, [screenName] { userButtonHook(screenName); });
    bar->setOnRelease(kFollow, [screenName] { followHook(screenName); });
    bar->setOnRelease(kUnfollow, [screenName] { unfollowHook(screenName); });
    bar->setOnRelease(kRetweet, [tweetId] { retweetHook(tweetId); });
    bar->setOnRelease(kUndoRetweet, [shownId] { undoRetweetHook(shownId); });
    bar->setOnRelease(kReply, [shownId, writerName] { replyHook(shownId, writerName); });
    bar->setOnRelease(kLike, [shownId] { likeHook(shownId); });
    bar->setOnRelease(kUnlike, [shownId] { unlikeHook(shownId); });
    bar->setOnRelease(kDelete, [shownId] { deleteHook(shownId); });
    return bar;
}

// "in reply to @name" under the name line: it opens the conversation.
std::unique_ptr<tk::Button> makeReplyLine(const char* repliedName, const char* shownId) {
    std::string label = "in reply to @";
    // Shown as it stands: an underscore is no shortcut letter here.
    for (const char* c = repliedName; *c != '\0'; ++c) {
        label += *c == '_' ? "__" : std::string(1, *c);
    }
    auto line = std::make_unique<tk::Button>(label);
    line->setFlat(true);
    line->setHelp("Show the conversation this tweet belongs to.");
    line->setOnRelease([shownId] { conversationHook(shownId); });
    return line;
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

// A spacer alone takes the same room as a group holding one, without the group's frame and
// layout.
std::unique_ptr<tk::Spacer> makeEmptyCell() {
    return std::make_unique<tk::Spacer>();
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

namespace {

// The view of tweet `index` with its record, or nothing when the page has no such tweet.
std::unique_ptr<tk::Group> buildTweetView(int index, ShownTweet& shown) {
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
    // Copies: the page document is replaced by the next successful fetch.
    const char* tweetId = newDisplayStringFrom(getTweetIDString(i));
    shown = shownTweetOf(i, screenName);
    const char* shownId = newDisplayStringFrom(shown.shownId.c_str());

    debugLog(kLogName, "Loading user image", index, 2);
    const ImageRecord authorPicture(stringFrom(getUserImageURL(i)), false,
                                    shellSettings().cacheDir);
    debugLog(kLogName, "Image retrieved", imageFileName(authorPicture), 2);

    const char* text = textOrEmpty(getReplacedTweet(i));
    shown.firstLink = firstLinkOf(i);

    auto grid = tk::Group::grid(2);
    grid->add(makeEmptyCell());
    auto bar = makeButtonBar(shown, textOrEmpty(tweetId), textOrEmpty(shownId));
    shown.buttons = bar.get();
    grid->add(makeHeaderLine(std::move(bar), textOrEmpty(nameLine)));
    if (const char* replied = getReplyToScreename(i)) {
        grid->add(makeEmptyCell());
        grid->add(makeReplyLine(pooledName(replied), textOrEmpty(shownId)));
    }
    grid->add(makeCachedPicture(authorPicture));
    grid->add(makeTweetText(text)).setWeight(1);

    auto frame = std::make_unique<tk::Group>(tk::Orientation::Vertical);
    frame->setFrame(tk::Frame::Group);
    frame->setFrameTitle(date);
    // A screen reader reads the tweet as author, date and text.
    frame->setAccessibleName(std::string(textOrEmpty(nameLine)) + ", " + date);
    frame->setAccessibleDescription(text);
    frame->setBackground(shellSettings().tweetBackground);
    frame->add(std::move(grid));
    fillPhotoRow(frame->addNew<tk::Group>(tk::Orientation::Horizontal), i);
    // The tweet a conversation was opened for.
    if (const char* chosen = getConversationTweetID()) {
        frame->setAccented(shown.shownId == chosen || shown.tweetId == chosen);
    }
    shown.frame = frame.get();

    debugLog(kLogName, "Returning new object", "", 2);
    return frame;
}

}  // namespace

std::unique_ptr<tk::Group> createTweetView(int index) {
    ShownTweet shown;
    return buildTweetView(index, shown);
}

bool addTweetView(tk::Group& content, int index) {
    ShownTweet shown;
    std::unique_ptr<tk::Group> view = buildTweetView(index, shown);
    if (view == nullptr) {
        return false;
    }
    content.add(std::move(view));
    viewState().shownTweets.push_back(std::move(shown));
    return true;
}
