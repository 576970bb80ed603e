/*
 * Renders a tweet of the current page as its view shows it: renderPageTweet reads the page through
 * CurrentPage, an adapter whose members forward to the connection's global page functions.
 */
#include "ui/replaced_tweet.h"

#include "connection/page_functions.h"
#include "text/tweet_rendering.h"

namespace {

// The current page document, read through the connection's plain functions.
struct CurrentPage {
    const char* getTweetText(std::uint32_t i) const { return ::getTweetText(i); }
    std::int32_t getLinkCount(std::uint32_t i) const { return ::getLinkCount(i); }
    std::int32_t getLinkStart(std::uint32_t i, std::uint32_t j) const {
        return ::getLinkStart(i, j);
    }
    std::int32_t getLinkEnd(std::uint32_t i, std::uint32_t j) const { return ::getLinkEnd(i, j); }
    const char* getLinkURL(std::uint32_t i, std::uint32_t j) const { return ::getLinkURL(i, j); }
};

}  // namespace

const char* getReplacedTweet(std::uint32_t index) {
    // A fresh CurrentPage holds no state, so each call reads the page as it is at that moment.
    return renderPageTweet(CurrentPage{}, index);
}
