/*
 * Keeps the button bars of the tweet views on the page in step with their records in
 * viewState().shownTweets. tweetButtons turns one record into its full set of bar buttons, and
 * showTweetState writes that set into the record's own bar. setLiked, setRetweeted and
 * setFollowing first change the fields of the matching records, then call showTweetState on each,
 * so every record must already hold its bar. removeTweetViews disposes of frames and erases
 * records, which moves the vector's elements.
 */
#include "ui/shown_tweets.h"

#include <strings.h>

#include <algorithm>
#include <set>
#include <string>

#include "toolkit/button_bar.h"
#include "toolkit/group.h"
#include "ui/shell.h"
#include "ui/tweet_selection.h"

namespace {

// A count beside its button; none for nothing counted, as the service's own pages showed it.
std::string countLabel(std::int32_t count) {
    // Zero and negative counts both give an empty label, so a count of 0 shows the image alone.
    return count > 0 ? std::to_string(count) : std::string();
}

// A count after the state changed: the answer's, or the shown one moved by one.
std::int32_t movedCount(std::int32_t shown, std::int32_t answered, bool was, bool now) {
    // A count the answer gave wins. For example, shown 5 with answered 7 gives 7, while shown 5
    // with answered -1, was false and now true gives 6.
    if (answered >= 0) {
        return answered;
    }
    // A negative shown count is kept as it is. An unchanged state leaves the count alone, so a
    // repeated answer does not count twice.
    if (shown < 0 || was == now) {
        return shown;
    }
    // Shown 0, was true and now false gives 0, not -1.
    return now ? shown + 1 : std::max(shown - 1, 0);
}

// The ids of the tweets shown by the views of the tweet with this id.
std::set<std::string> shownIdsOf(const std::string& tweetId) {
    // Matching callers compare record shownIds against this set. So they reach the record named by
    // the id itself and every record whose tweetId is that id.
    std::set<std::string> ids{tweetId};
    for (const ShownTweet& shown : viewState().shownTweets) {
        if (shown.tweetId == tweetId) {
            ids.insert(shown.shownId);
        }
    }
    return ids;
}

}  // namespace

const std::vector<std::string>& tweetButtonImages() {
    // Image numbers index this list, so reordering it changes the picture of each button.
    static const std::vector<std::string> images = {
        "retweet.png", "AddUser.png", "RemoveUser.png",  "InfoUser.png", "Reply.png",
        "Like.png",    "Liked.png",   "UndoRetweet.png", "Delete.png"};
    return images;
}

// Retweet shows image 0, Follow image 1, Unfollow image 2 and Info image 3; the other buttons use
// their id as image number. In each pair, Retweet and Undo retweet, and Like and Unlike, the
// record's state hides exactly one button.
std::vector<tk::BarButton> tweetButtons(const ShownTweet& shown) {
    using namespace tweet_button;
    const std::string retweets = countLabel(shown.retweets);
    const std::string likes = countLabel(shown.likes);
    // The images alone show what a button does: a screen reader says its name.
    const std::string author = std::string("@") + shown.authorName;
    const std::string writer = std::string("@") + shown.writerName;
    // id, image, label, help, hidden, disabled, label beside the image, name
    return {
        {kReply, kReply, "", "Reply to this tweet.", false, false, true, "Reply to " + writer},
        {kRetweet, 0, retweets, "Retweet this tweet.", shown.retweeted, false, true, "Retweet"},
        {kUndoRetweet, kUndoRetweet, retweets, "Undo your retweet of this tweet.", !shown.retweeted,
         false, true, "Undo retweet"},
        {kLike, kLike, likes, "Like this tweet.", shown.liked, false, true, "Like"},
        {kUnlike, kUnlike, likes, "Unlike this tweet.", !shown.liked, false, true, "Unlike"},
        {kFollow, 1, "", "Follow this user.", shown.following, shown.ownAuthor, true,
         "Follow " + author},
        {kUnfollow, 2, "", "Unfollow this user.", !shown.following, false, true,
         "Unfollow " + author},
        {kInfo, 3, "", "Show more infos about this user and all his/her tweets.", false, false,
         true, "About " + author},
        {kDelete, kDelete, "", "Delete this tweet of yours.", !shown.own, false, true, "Delete"},
    };
}

void showTweetState(const ShownTweet& shown) {
    // buttons must point at the live bar of this record's view.
    tk::ButtonBar& bar = *shown.buttons;
    for (const tk::BarButton& button : tweetButtons(shown)) {
        // Every button's flags are set on each call, so one call after any field change is enough.
        bar.setButtonHidden(button.id, button.hidden);
        bar.setButtonDisabled(button.id, button.disabled);
        if (bar.buttonLabel(button.id) != button.label) {
            bar.setButtonLabel(button.id, button.label);
        }
    }
}

ShownTweet* shownTweetAt(int index) {
    for (ShownTweet& shown : viewState().shownTweets) {
        if (shown.index == index) {
            return &shown;
        }
    }
    return nullptr;
}

void setLiked(const std::string& tweetId, bool liked, const TweetCounts& counts) {
    const std::set<std::string> ids = shownIdsOf(tweetId);
    for (ShownTweet& shown : viewState().shownTweets) {
        if (ids.count(shown.shownId) != 0) {
            // The old liked state is read here before the next line overwrites it; movedCount
            // needs it to decide whether the count moves.
            shown.likes = movedCount(shown.likes, counts.likes, shown.liked, liked);
            shown.liked = liked;
            showTweetState(shown);
        }
    }
}

void setRetweeted(const std::string& tweetId, bool retweeted, const TweetCounts& counts) {
    const std::set<std::string> ids = shownIdsOf(tweetId);
    for (ShownTweet& shown : viewState().shownTweets) {
        if (ids.count(shown.shownId) != 0) {
            shown.retweets =
                movedCount(shown.retweets, counts.retweets, shown.retweeted, retweeted);
            shown.retweeted = retweeted;
            showTweetState(shown);
        }
    }
}

void setFollowing(std::string_view screenName, bool following) {
    const std::string name(screenName);
    std::vector<ShownTweet>& records = viewState().shownTweets;
    // The user's id, by the name (one name whatever its case); the views go by the id.
    auto named = [&name](const ShownTweet& shown) {
        return strcasecmp(shown.authorName, name.c_str()) == 0;
    };
    std::set<std::string> ids;
    // First pass: it collects the ids of the records whose author name matches without regard to
    // case. Empty ids are left out, so records without an id match by name only.
    for (const ShownTweet& shown : records) {
        if (named(shown) && !shown.authorId.empty()) {
            ids.insert(shown.authorId);
        }
    }
    for (ShownTweet& shown : records) {
        // A record is reached by its name or by its author id, so one whose name differs but whose
        // id matches is updated too.
        if (named(shown) || ids.count(shown.authorId) != 0) {
            shown.following = following;
            showTweetState(shown);
        }
    }
}

void removeTweetViews(const std::string& tweetId) {
    ViewState& state = viewState();
    const std::set<std::string> ids = shownIdsOf(tweetId);
    tk::Group* content = shell().parts.content;
    std::vector<ShownTweet>& records = state.shownTweets;
    bool selectedGoes = false;
    std::size_t place = records.size();
    // The walk goes backwards so that erasing k leaves the positions still to visit unchanged.
    // place ends as the lowest erased position. For A B C D E with B and D removed, place is 1 and
    // records[1] is then C.
    for (std::size_t k = records.size(); k-- > 0;) {
        if (ids.count(records[k].shownId) == 0) {
            continue;
        }
        selectedGoes = selectedGoes || records[k].index == state.selectedTweet;
        if (content != nullptr) {
            // The frame goes while its record still holds the pointer. With no content group, the
            // records are erased without disposing of anything.
            content->dispose(*records[k].frame);
        }
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(k));
        place = k;
    }
    if (selectedGoes) {
        state.selectedTweet = -1;
        // When the removed views were last, min with size - 1 picks the new last record; an empty
        // page selects nothing.
        selectTweet(records.empty() ? -1 : records[std::min(place, records.size() - 1)].index);
    }
}
