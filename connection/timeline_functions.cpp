#include "connection/timeline_functions.h"

#include <string>

#include "connection/connection_state.h"
#include "connection/twitter.h"
#include "text/text_util.h"

bool getHomeTimeLine(std::uint32_t count, std::int32_t direction) {
    Twitter* twitter = currentTwitter();
    return twitter != nullptr && twitter->getHomeTimeLine(count, direction);
}

bool getMentionsTimeLine(std::uint32_t count, std::int32_t direction) {
    Twitter* twitter = currentTwitter();
    return twitter != nullptr && twitter->getMentionsTimeLine(count, direction);
}

bool getSearchTimeLine(const char* query, std::uint32_t count, std::int32_t direction) {
    Twitter* twitter = currentTwitter();
    return twitter != nullptr && twitter->getSearchTimeLine(stringFrom(query), count, direction);
}

bool getUserSearchTimeLine(const char* query, std::uint32_t count, std::int32_t direction) {
    Twitter* twitter = currentTwitter();
    return twitter != nullptr &&
           twitter->getUserSearchTimeLine(stringFrom(query), count, direction);
}

bool getUserTimeLine(const char* screenName, std::uint32_t count, std::int32_t direction) {
    Twitter* twitter = currentTwitter();
    return twitter != nullptr && twitter->getUserTimeLine(stringFrom(screenName), count, direction);
}

bool getConversation(const char* tweetId) {
    Twitter* twitter = currentTwitter();
    return twitter != nullptr && twitter->getConversation(stringFrom(tweetId));
}
