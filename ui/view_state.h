#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tk {
class ButtonBar;
class Group;
}  // namespace tk

// What the views act on, in one place: the timeline shown and its phrase, the profile rows
// of the user view, the tweet views on the page with what the account's actions changed in
// them, the selected tweet and the tweet that a reply answers, and the count of pages shown,
// by which answers for a page that has gone are told apart. The input thread owns it; the
// plain functions of ui/timeline_view.h, ui/user_view.h, ui/shown_tweets.h,
// ui/tweet_selection.h and ui/reply_mode.h read and write it.

inline constexpr int kProfileRows = 7;
// The profile table has one more row, the end marker, with neither title nor value.
inline constexpr int kProfileTableRows = kProfileRows + 1;

// One tweet view on the page, with the state its buttons and counts show. The pointers are
// parts of the view and the texts belong to the display pool: both stay valid while the
// record is in ViewState::shownTweets, which loses it when the view goes.
struct ShownTweet {
    int index = -1;  // the entry's place in the page document
    tk::Group* frame = nullptr;
    tk::ButtonBar* buttons = nullptr;
    std::string tweetId;              // the entry's "id_str" (a retweet's own)
    std::string shownId;              // the tweet shown: for a retweet, the tweet retweeted
    std::string authorId;             // the user whose Follow and Unfollow the view shows
    const char* authorName = "";      // that user's screen name, as handed to the hooks
    const char* writerName = "";      // the screen name of who wrote the tweet shown
    const char* firstLink = nullptr;  // the address of the first link in the text, or none
    bool own = false;                 // the account wrote the tweet shown
    bool ownAuthor = false;           // the user of Follow and Unfollow is the account
    bool liked = false;
    bool retweeted = false;
    bool following = false;
    std::int32_t likes = -1;  // -1 where the page did not say
    std::int32_t retweets = -1;
};

struct ViewState {
    int timelineKind = 0;  // one of the kinds in ui/timeline_view.h
    std::unique_ptr<char[]> searchPhrase;
    // The profile as the user view's list shows it: constants or texts of the display pool.
    std::array<const char*, kProfileTableRows> profileTitles{};
    std::array<const char*, kProfileTableRows> profileValues{};
    // The tweet views on the page, top to bottom.
    std::vector<ShownTweet> shownTweets;
    // Index in the page of the selected tweet; -1 while none is.
    int selectedTweet = -1;
    // The tweet that the composer's text answers ("id_str") and its author; empty: none.
    std::string replyToId;
    std::string replyToName;
    // Counts the pages put in the content group (and the clearings of it); an answer that
    // carries an older count belongs to views that have gone.
    std::uint64_t pageGeneration = 0;
    // The count of the page whose views are being built a slice at a time; 0: none.
    std::uint64_t pageBuilding = 0;
    // Pictures of the page being built that arrived meanwhile: placed once its text is in
    // place, so that their decoding does not slow the text down.
    std::vector<std::function<void()>> picturesAfterText;
    // Counts the loads started; a load is told from a later one by its number.
    std::uint64_t loadsStarted = 0;
    // A load that keeps a notice on the status line until its page has come ("Shown from
    // 09:41, loading..."): its number (0: none), and the last message held back meanwhile.
    std::uint64_t noticeLoad = 0;
    std::string heldMessage;
};

// Valid for the whole process.
ViewState& viewState();
// Back to the state at start (shutdown and tests); the count of pages goes on, so that no
// answer for an earlier page matches a later one.
void resetViewState();
