#include "data/new_tweets.h"

#include "data/rapidjson_setup.h"

#include <charconv>

#include "data/json_walk.h"

using json_walk::member;
using json_walk::viewOf;

std::uint64_t tweetIdNumber(std::string_view idText) {
    std::uint64_t id = 0;
    const auto [end, error] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
    if (idText.empty() || error != std::errc() || end != idText.data() + idText.size()) {
        return 0;
    }
    return id;
}

NewTweets readNewTweets(std::string_view answer) {
    NewTweets read;
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(answer.data(), answer.size());
    if (document.HasParseError() || !document.IsArray()) {
        return read;
    }
    read.parsed = true;
    read.entries = document.Size();
    read.tweets.reserve(document.Size());
    for (const rapidjson::Value& entry : document.GetArray()) {
        NewTweet tweet;
        tweet.id = tweetIdNumber(viewOf(member(&entry, "id_str")));
        if (tweet.id == 0) {
            continue;
        }
        tweet.authorScreenName = viewOf(member(member(&entry, "user"), "screen_name"));
        const rapidjson::Value* text = member(&entry, "full_text");
        tweet.text = viewOf(text != nullptr ? text : member(&entry, "text"));
        read.tweets.push_back(std::move(tweet));
    }
    return read;
}
