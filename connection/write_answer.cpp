#include "connection/write_answer.h"

#include "data/json_walk.h"

namespace {

// The service's codes for a wish that holds already.
constexpr std::int32_t kAlreadyLiked = 139;
constexpr std::int32_t kNoSuchTweet = 144;
constexpr std::int32_t kAlreadyAskedToFollow = 160;
constexpr std::int32_t kAlreadyRetweeted = 327;

std::int32_t countOf(const rapidjson::Value* tweet, std::string_view name) {
    const rapidjson::Value* value = json_walk::member(tweet, name);
    return value != nullptr && value->IsInt() ? value->GetInt() : -1;
}

}  // namespace

TweetCounts tweetCountsOf(const std::string& answer) {
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(answer.c_str(), answer.size());
    TweetCounts counts;
    if (document.HasParseError()) {
        return counts;
    }
    // A retweet's own entry counts no likes: the tweet retweeted holds them.
    const rapidjson::Value* tweet = json_walk::member(&document, "retweeted_status");
    if (tweet == nullptr) {
        tweet = &document;
    }
    counts.retweets = countOf(tweet, "retweet_count");
    counts.likes = countOf(tweet, "favorite_count");
    return counts;
}

bool refusalMeansDone(std::string_view what, std::int32_t serviceCode) {
    if (what == "like") {
        return serviceCode == kAlreadyLiked;
    }
    if (what == "retweet") {
        return serviceCode == kAlreadyRetweeted;
    }
    if (what == "unlike" || what == "unretweet" || what == "delete") {
        return serviceCode == kNoSuchTweet;
    }
    if (what == "follow") {
        return serviceCode == kAlreadyAskedToFollow;
    }
    return false;
}
