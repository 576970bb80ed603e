#pragma once

#include "data/rapidjson_setup.h"

#include <cstdint>
#include <string_view>

class ImageRecord;

// The text of the empty document that a connection's documents start as.
inline constexpr std::string_view kEmptyDocumentText = "{}";

// One parsed API response, read by tweet or user position. Texts returned belong to the
// document and stay valid until it is destroyed; "no text" is nullptr, distinct from "".
// No content of a response makes an accessor fail harder than its not-found result.
class JSONData {
public:
    using Value = rapidjson::Value;

    // Text that is not a JSON object or array gives an empty document in which every
    // accessor finds nothing.
    explicit JSONData(std::string_view text);
    JSONData(const JSONData&) = delete;
    JSONData& operator=(const JSONData&) = delete;

    // False when the text was not a JSON object or array.
    bool parsed() const { return !m_document.IsNull(); }

    // The tweet list: the root array, or the root's "statuses"; nullptr when there is none.
    const Value* getTweetArray() const;
    std::uint32_t getTweetCount() const;
    bool tweetExists(std::uint32_t i) const;
    // The retweeted tweet, a user's latest tweet, or the entry itself; nullptr when entry i
    // is missing.
    const Value* getTweetBase(std::uint32_t i) const;
    // The user a user accessor reads; nullptr only when a search entry has no user.
    const Value* getUserBase(std::uint32_t i) const;

    const char* getUserScreename(std::uint32_t i) const;
    // The https address of the user's picture ("profile_image_url_https").
    const char* getUserImageURL(std::uint32_t i) const;
    bool getUserBool(std::uint32_t i, std::string_view name) const;
    std::int32_t getUserInt(std::uint32_t i, std::string_view name) const;
    const char* getUserString(std::uint32_t i, std::string_view name) const;

    bool isFollowing(std::uint32_t i) const { return getUserBool(i, "following"); }
    std::int32_t getFriendsCount(std::uint32_t i) const { return getUserInt(i, "friends_count"); }
    std::int32_t getFollowersCount(std::uint32_t i) const {
        return getUserInt(i, "followers_count");
    }
    const char* getUserLocation(std::uint32_t i) const { return getUserString(i, "location"); }
    const char* getUserURL(std::uint32_t i) const { return getUserString(i, "url"); }
    const char* getUserDescription(std::uint32_t i) const {
        return getUserString(i, "description");
    }
    const char* getUserName(std::uint32_t i) const { return getUserString(i, "name"); }

    // Names of a retweet's authors; "" when tweet i is not a retweet.
    const char* getRetweetedName(std::uint32_t i) const;
    const char* getRetweeterName(std::uint32_t i) const;
    bool wasRetweeted(std::uint32_t i) const;
    const char* getTweetIDString(std::uint32_t i) const;

    // Of the tweet shown (the tweet base: for a retweet, the tweet retweeted). Its "id_str";
    // the author's screen name ("user" of the tweet base, else the user base: a user search's
    // user wrote the latest tweet); whether the account likes it ("favorited"); its counts,
    // −1 when missing; the tweet and author it answers ("in_reply_to_status_id_str",
    // "in_reply_to_screen_name"), no text when it answers none.
    const char* getTweetBaseIDString(std::uint32_t i) const;
    const char* getTweetAuthorScreename(std::uint32_t i) const;
    bool isFavorited(std::uint32_t i) const;
    std::int32_t getFavoriteCount(std::uint32_t i) const;
    std::int32_t getRetweetCount(std::uint32_t i) const;
    const char* getReplyToIDString(std::uint32_t i) const;
    const char* getReplyToScreename(std::uint32_t i) const;
    // The "id_str" of the account's own retweet of tweet i ("current_user_retweet", which the
    // service gives when asked for one tweet); no text when it gave none.
    const char* getMyRetweetIDString(std::uint32_t i) const;
    // The "id_str" of the user a user accessor reads.
    const char* getUserIDString(std::uint32_t i) const;

    // A conversation page (an object with "statuses" and "conversation"): the "id_str" of the
    // tweet it was asked for, no text on any other page; and whether earlier tweets of it
    // could not be fetched.
    const char* getConversationTweetID() const;
    bool conversationCutShort() const;
    const char* getTweetText(std::uint32_t i) const;
    const char* getTweetDate(std::uint32_t i) const;

    // Links of tweet i, with their byte positions in the text; −1 when missing.
    std::int32_t getLinkCount(std::uint32_t i) const;
    bool checkURL(std::uint32_t i, std::uint32_t j, const Value* base) const;
    const char* getLinkURL(std::uint32_t i, std::uint32_t j) const;
    const char* getLinkTargetURL(std::uint32_t i, std::uint32_t j) const;
    std::int32_t getLinkStart(std::uint32_t i, std::uint32_t j) const;
    std::int32_t getLinkEnd(std::uint32_t i, std::uint32_t j) const;

    // Puts the https address of photo n of tweet i ("media_url_https"; videos and animations
    // not counted) into the record; false and the record untouched when there is no such
    // photo.
    bool fillImage(std::uint32_t i, std::uint32_t n, ImageRecord& record) const;

private:
    // What the two link-text accessors report when tweet i or its link j is missing.
    struct LinkFailures {
        const char* noTweet;
        const char* noLink;
        int level;
    };

    const Value* entry(std::uint32_t i) const;
    // An integer member of tweet i's tweet base; −1 when it is missing.
    std::int32_t tweetCount(std::uint32_t i, std::string_view name) const;
    // checkURL, giving the link it checked.
    const Value* usableLink(std::uint32_t i, std::uint32_t j, const Value* base) const;
    const char* linkText(std::uint32_t i, std::uint32_t j, std::string_view field,
                         const LinkFailures& failures) const;
    std::int32_t linkIndex(std::string_view accessor, std::uint32_t i, std::uint32_t j,
                           std::uint32_t which) const;

    rapidjson::Document m_document;
};
