/*
 * Keeps one TimelineCount per timeline: newestSeen is the highest tweet id already known, waiting
 * holds ids that arrived but were not shown, and overflow means more may wait than were counted.
 * countNews adds a refresh's answer, and countShown removes what a shown page covers. countText,
 * labelWithCount and titlePrefix render the state through shownCount.
 */
#include "ui/live_counts.h"

#include <algorithm>
#include <set>

#include "text/text_util.h"

namespace {

// Zero gives "", and overflow or more than kMostCounted gives kMostCounted followed by "+".
std::string shownCount(std::size_t counted, bool overflow) {
    if (overflow || counted > kMostCounted) {
        return std::to_string(kMostCounted) + "+";
    }
    return counted == 0 ? std::string() : std::to_string(counted);
}

}  // namespace

std::vector<const NewTweet*> countNews(TimelineCount& count, const TimelineNews& news,
                                       std::string_view account) {
    std::vector<const NewTweet*> counted;
    if (!news.answered) {
        return counted;
    }
    // newestSeen moves past every tweet of the answer, skipped ones included, so the next refresh
    // does not count them.
    std::uint64_t newest = count.newestSeen;
    for (const NewTweet& tweet : news.tweets) {
        newest = std::max(newest, tweet.id);
    }
    if (news.sinceId.empty()) {
        // Nothing is counted without a sinceId; newestSeen rises at least to kBeforeEveryTweet, so
        // even an empty answer marks the timeline as seen.
        count.newestSeen = std::max(newest, kBeforeEveryTweet);
        return counted;
    }
    for (const NewTweet& tweet : news.tweets) {
        // Skips tweets already seen, already waiting, or written by the account itself, whose name
        // is compared without regard to case.
        if (tweet.id <= count.newestSeen || count.waiting.count(tweet.id) != 0 ||
            equalsIgnoringCase(tweet.authorScreenName, account)) {
            continue;
        }
        counted.push_back(&tweet);
        // Beyond one full answer only "more" matters.
        if (count.waiting.size() <= kMostCounted) {
            count.waiting.insert(tweet.id);
        } else {
            count.overflow = true;
        }
    }
    if (news.full) {
        // The answer may have left out tweets between the newest seen and its oldest.
        count.overflow = true;
    }
    count.newestSeen = newest;
    std::sort(counted.begin(), counted.end(),
              [](const NewTweet* a, const NewTweet* b) { return a->id > b->id; });
    return counted;
}

void countShown(TimelineCount& count, std::uint64_t newest, std::uint64_t oldest, bool fromNewest) {
    count.newestSeen = std::max(count.newestSeen, newest);
    if (fromNewest) {
        // Even an empty first page tells where the timeline stands.
        count.newestSeen = std::max(count.newestSeen, kBeforeEveryTweet);
        count.newestShown = std::max(count.newestShown, newest);
        count.waiting.clear();
        count.overflow = false;
        return;
    }
    if (newest == 0) {
        return;
    }
    // Drops waiting ids from oldest to newest inclusive: a page from 120 down to 100 clears 105
    // and 100 but not 121.
    count.waiting.erase(count.waiting.lower_bound(oldest), count.waiting.upper_bound(newest));
}

std::string countText(const TimelineCount& count) {
    return shownCount(count.waiting.size(), count.overflow);
}

std::string labelWithCount(std::string_view label, const TimelineCount& count) {
    const std::string shown = countText(count);
    std::string text(label);
    if (!shown.empty()) {
        text += " (" + shown + ")";
    }
    return text;
}

std::string titlePrefix(const TimelineCount& home, const TimelineCount& mentions) {
    // Merging into one set counts a tweet waiting in both timelines once.
    std::set<std::uint64_t> both = home.waiting;
    both.insert(mentions.waiting.begin(), mentions.waiting.end());
    const std::string shown = shownCount(both.size(), home.overflow || mentions.overflow);
    return shown.empty() ? std::string() : "(" + shown + ") ";
}
