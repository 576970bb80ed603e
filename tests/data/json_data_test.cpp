/*
 * Tests JSONData, a reader over service answers of several shapes: a timeline array, a search
 * object with "statuses", a user-search array, a single user object and a conversation page. Each
 * test parses text and calls accessors by tweet index. A failed lookup returns nullptr, -1, false
 * or an empty name and logs a line, some shown to the user and some written quietly; LogRecorder
 * checks these by exact text. For a retweet, some accessors read the retweeting entry and others
 * the retweeted_status. Broken, mistyped, deeply nested and very large input must give empty
 * results without ending the program.
 */
#include "data/json_data.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "files/image_record.h"
#include "tests/support/log_recorder.h"

namespace {

// Entry 0 is Rita's retweet of Olga's tweet; entry 1 is Bob's own tweet.
constexpr const char* kTimeline = R"([
  {"created_at": "Mon Jan 01 10:00:00 +0000 2024", "id_str": "100", "full_text": "RT @olga: original",
   "retweeted": true,
   "user": {"name": "Rita Retweeter", "screen_name": "rita", "profile_image_url": "http://p/rita_normal.png",
            "profile_image_url_https": "https://p/rita_normal.png", "following": false,
            "friends_count": 3},
   "retweeted_status": {"created_at": "Sun Dec 31 09:00:00 +0000 2023", "id_str": "90",
                        "full_text": "original text",
                        "user": {"name": "Olga Original", "screen_name": "olga"}}},
  {"created_at": "Tue Jan 02 11:00:00 +0000 2024", "id_str": "101", "full_text": "bob's text",
   "retweeted": false,
   "user": {"name": "Bob", "screen_name": "bob", "following": true}}
])";

// Carl's tweet, then Rita's retweet of Olga's tweet.
constexpr const char* kSearch = R"({"statuses": [
  {"id_str": "1", "full_text": "carl's", "user": {"name": "Carl", "screen_name": "carl"}},
  {"id_str": "2", "full_text": "RT", "user": {"name": "Rita", "screen_name": "rita"},
   "retweeted_status": {"full_text": "olga's", "user": {"name": "Olga", "screen_name": "olga"}}}
], "search_metadata": {"count": 2}})";

// Each entry is a user with an optional "status", which the tweet accessors read; u1 has none, so
// it has no tweet text.
constexpr const char* kUserSearch = R"([
  {"screen_name": "u0", "name": "User Zero", "status": {"full_text": "latest of u0", "id_str": "7"}},
  {"screen_name": "u1", "name": "User One"}
])";

// A single user whose members feed the cases below: an empty location, a null url, followers_count
// given as text and listed_count too large for 32 bits.
constexpr const char* kUser = R"({"screen_name": "dora", "name": "Dora", "location": "",
  "url": null, "description": "writes", "following": true, "friends_count": 12,
  "followers_count": "many", "listed_count": 3000000000})";

TEST(JsonDataParse, TextThatIsNoObjectOrArrayGivesAnEmptyDocument) {
    using namespace std::string_view_literals;
    // Each text either has no object or array at its root, is cut off, or has something after the
    // root; the string_view literals keep the embedded NUL and the bytes after it in the length.
    const std::string_view texts[] = {
        "<html><body>Over capacity</body></html>",
        "",
        "   ",
        "42",
        "\"text\"",
        "null",
        "[1, 2",
        "{} {}",
        "{\"a\": 1} x",
        "[1,]",
        "{'a': 1}",
        "{}\0{\"a\": 1}"sv,
        "[]\0"sv,
    };
    for (const std::string_view text : texts) {
        // A fresh recorder for each text, so every expectation sees only that text's log lines.
        LogRecorder log(LogRecorder::Scope::EveryLine);
        const JSONData data(text);
        EXPECT_FALSE(data.parsed()) << text;
        EXPECT_TRUE(
            log.showedUser(LogRecorder::format("JSONData", "Error parsing json data", text)))
            << text;
        EXPECT_EQ(data.getUserScreename(0), nullptr) << text;
        EXPECT_EQ(data.getTweetCount(), 0u) << text;
        EXPECT_FALSE(data.tweetExists(0)) << text;
        // The accessors on an unparsed document also report a failed object-and-array check to the
        // user, with index 0.
        EXPECT_TRUE(log.showedUser("JSONData: Check for object and array failed (0)")) << text;
    }
}

TEST(JsonDataParse, WhiteSpaceAroundTheRootIsAccepted) {
    LogRecorder log(LogRecorder::Scope::EveryLine);
    const JSONData data(" \n\t[{\"id_str\": \"5\"}] \r\n");
    EXPECT_TRUE(data.parsed());
    EXPECT_STREQ(data.getTweetIDString(0), "5");
    // No user lines at all: whitespace around the root draws no message.
    EXPECT_TRUE(log.userLines().empty());
}

TEST(JsonDataParse, TextNeedNotOutliveTheDocument) {
    std::string text = R"([{"full_text": "kept", "id_str": "1"}])";
    const JSONData data(text);
    // The source is overwritten after construction, so the text read back must come from the
    // document's own copy.
    text.assign(text.size(), 'x');
    EXPECT_STREQ(data.getTweetText(0), "kept");
}

TEST(JsonDataTweets, EmptyArrayHoldsNoTweets) {
    LogRecorder log(LogRecorder::Scope::EveryLine);
    const JSONData data("[]");
    EXPECT_EQ(data.getTweetCount(), 0u);
    EXPECT_FALSE(data.tweetExists(0));
    // An empty array is no error for the user: the missing index is written quietly, not shown.
    EXPECT_TRUE(log.wroteQuietly("JSONData: Index does not exist (0)"));
}

// An error object or any answer without a tweet list must not end the program: it reads
// as a page without tweets, and the user is told.
TEST(JsonDataTweets, DocumentWithoutTweetListHoldsNoTweets) {
    // Neither an empty object nor an error object is an array, and neither holds "statuses".
    for (const char* text : {"{}", R"({"errors": [{"code": 88}]})"}) {
        LogRecorder log(LogRecorder::Scope::EveryLine);
        const JSONData data(text);
        EXPECT_EQ(data.getTweetCount(), 0u);
        // The empty parentheses show the lookup of the tweet list reports no index.
        EXPECT_TRUE(log.showedUser("JSONData::getTweetArray: No array found ()"));
        EXPECT_EQ(data.getTweetArray(), nullptr);
        EXPECT_FALSE(data.tweetExists(0));
        EXPECT_EQ(data.getTweetBase(0), nullptr);
        EXPECT_EQ(data.getTweetText(0), nullptr);
        EXPECT_EQ(data.getTweetDate(0), nullptr);
        EXPECT_EQ(data.getTweetIDString(0), nullptr);
        // Retweet names come back as empty strings, not nullptr, even without a tweet list.
        EXPECT_STREQ(data.getRetweetedName(0), "");
        EXPECT_STREQ(data.getRetweeterName(0), "");
        EXPECT_FALSE(data.wasRetweeted(0));
        // Link accessors use -1 for "cannot tell", kept apart from 0 links.
        EXPECT_EQ(data.getLinkCount(0), -1);
        EXPECT_EQ(data.getLinkURL(0, 0), nullptr);
        EXPECT_EQ(data.getLinkTargetURL(0, 0), nullptr);
        EXPECT_EQ(data.getLinkStart(0, 0), -1);
        EXPECT_EQ(data.getLinkEnd(0, 0), -1);
        ImageRecord record("untouched", false, "c/");
        EXPECT_FALSE(data.fillImage(0, 0, record));
        // A failed fillImage leaves the record's earlier address in place.
        EXPECT_EQ(record.imageUrl(), "untouched");
    }
}

TEST(JsonDataTweets, PictureWithoutAnHttpsTwinIsNotFound) {
    LogRecorder log(LogRecorder::Scope::EveryLine);
    const JSONData data(
        R"([{"user": {"screen_name": "old", "profile_image_url": "http://p/old_normal.png"}}])");
    // Only profile_image_url_https is read, so the http address alone gives nullptr and a shown
    // message.
    EXPECT_EQ(data.getUserImageURL(0), nullptr);
    EXPECT_TRUE(log.showedUser("JSONData: profile_image_url not found ()"));
}

TEST(JsonDataTweets, RetweetInTimelineReadsBothTweets) {
    const JSONData data(kTimeline);
    EXPECT_EQ(data.getTweetCount(), 2u);
    // The user accessors read the retweeting user, the text and date the retweeted tweet,
    // the identifier the retweet itself.
    EXPECT_STREQ(data.getUserScreename(0), "rita");
    // Pictures come from the https twin of the address.
    EXPECT_STREQ(data.getUserImageURL(0), "https://p/rita_normal.png");
    EXPECT_STREQ(data.getTweetText(0), "original text");
    EXPECT_STREQ(data.getTweetDate(0), "Sun Dec 31 09:00:00 +0000 2023");
    // The identifier is the retweet entry's own "100", not the retweeted "90".
    EXPECT_STREQ(data.getTweetIDString(0), "100");
    EXPECT_STREQ(data.getRetweeterName(0), "Rita Retweeter");
    EXPECT_STREQ(data.getRetweetedName(0), "Olga Original");
    EXPECT_TRUE(data.wasRetweeted(0));
    // isFollowing reads the retweeting user, whose following is false.
    EXPECT_FALSE(data.isFollowing(0));

    EXPECT_STREQ(data.getUserScreename(1), "bob");
    EXPECT_STREQ(data.getTweetText(1), "bob's text");
    EXPECT_TRUE(data.isFollowing(1));
    EXPECT_FALSE(data.wasRetweeted(1));
    // Not a retweet: empty names, not missing ones.
    ASSERT_NE(data.getRetweeterName(1), nullptr);
    EXPECT_STREQ(data.getRetweeterName(1), "");
    EXPECT_STREQ(data.getRetweetedName(1), "");
}

TEST(JsonDataTweets, IndexPastTheEndFindsNothing) {
    LogRecorder log(LogRecorder::Scope::EveryLine);
    const JSONData data(kTimeline);
    // The largest index, from casting -1, is logged back as -1, so the index is printed as a
    // signed number.
    for (const std::uint32_t i : {2u, 1000u, static_cast<std::uint32_t>(-1)}) {
        EXPECT_FALSE(data.tweetExists(i));
        EXPECT_EQ(data.getTweetText(i), nullptr);
        EXPECT_EQ(data.getTweetBase(i), nullptr);
        EXPECT_EQ(data.getLinkCount(i), -1);
    }
    EXPECT_TRUE(log.wroteQuietly("JSONData: Index does not exist (-1)"));
    // The user base of a missing array entry is the root, which has no fields.
    EXPECT_EQ(data.getUserScreename(7), nullptr);
    EXPECT_TRUE(log.wrote("getUserBase: Size smaller than index ()"));
}

TEST(JsonDataTweets, SearchResultShowsRetweetUnderTheOriginalAuthor) {
    const JSONData data(kSearch);
    EXPECT_EQ(data.getTweetCount(), 2u);
    EXPECT_STREQ(data.getUserScreename(0), "carl");
    // In a search result the retweet at index 1 is shown under the retweeted writer with the
    // retweeted text, while its id stays the retweet's "2".
    EXPECT_STREQ(data.getUserScreename(1), "olga");
    EXPECT_STREQ(data.getTweetText(1), "olga's");
    EXPECT_STREQ(data.getTweetIDString(1), "2");
    EXPECT_EQ(data.getUserScreename(2), nullptr);
}

TEST(JsonDataTweets, UserSearchReadsTheUsersAndTheirLatestTweets) {
    const JSONData data(kUserSearch);
    EXPECT_STREQ(data.getUserScreename(0), "u0");
    EXPECT_STREQ(data.getUserName(1), "User One");
    EXPECT_STREQ(data.getTweetText(0), "latest of u0");
    // u1 has no "status", so it has no tweet text.
    EXPECT_EQ(data.getTweetText(1), nullptr);
}

// What the buttons of a tweet view read: always of the tweet shown, which for a retweet is
// the tweet retweeted.
TEST(JsonDataTweets, StateCountsAndRepliesOfTheTweetShown) {
    // Entry 0 is a retweet, so favorited, counts and reply fields come from retweeted_status,
    // while getUserIDString still reads the retweeter's "11". Entry 1 carries current_user_retweet
    // with id_str "105". Entry 2 has every value of the wrong kind and a current_user_retweet
    // without id_str, so it reads false, -1 and no id. Index 3 is past the end.
    constexpr const char* kPage = R"([
      {"id_str": "100", "retweeted": true, "favorited": false, "retweet_count": 3,
       "favorite_count": 0, "user": {"id_str": "11", "screen_name": "rita"},
       "retweeted_status": {"id_str": "90", "favorited": true, "retweet_count": 3,
                            "favorite_count": 7, "in_reply_to_status_id_str": "80",
                            "in_reply_to_screen_name": "bob",
                            "user": {"id_str": "12", "screen_name": "olga"}}},
      {"id_str": "101", "favorited": false, "retweet_count": 0, "favorite_count": 2,
       "in_reply_to_status_id_str": null, "in_reply_to_screen_name": null,
       "current_user_retweet": {"id": 105, "id_str": "105"},
       "user": {"id_str": "13", "screen_name": "bob"}},
      {"id_str": "102", "favorited": "yes", "retweet_count": "4", "favorite_count": -1,
       "current_user_retweet": {"id": 106}}
    ])";
    const JSONData data(kPage);
    const struct {
        std::uint32_t i;
        const char* shownId;
        const char* writer;
        const char* userId;
        bool favorited;
        std::int32_t retweets;
        std::int32_t likes;
        const char* replyTo;
        const char* replyToName;
        const char* myRetweet;
    } cases[] = {
        {0, "90", "olga", "11", true, 3, 7, "80", "bob", nullptr},
        {1, "101", "bob", "13", false, 0, 2, nullptr, nullptr, "105"},
        // Without a "user" the entry is read as its own user (as in a user search).
        {2, "102", nullptr, "102", false, -1, -1, nullptr, nullptr, nullptr},
        {3, nullptr, nullptr, nullptr, false, -1, -1, nullptr, nullptr, nullptr},
    };
    // Maps nullptr to "(none)", so EXPECT_STREQ can compare missing values and name them in a
    // failure.
    auto text = [](const char* value) { return value != nullptr ? value : "(none)"; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.i);
        EXPECT_STREQ(text(data.getTweetBaseIDString(c.i)), text(c.shownId));
        EXPECT_STREQ(text(data.getTweetAuthorScreename(c.i)), text(c.writer));
        EXPECT_STREQ(text(data.getUserIDString(c.i)), text(c.userId));
        EXPECT_EQ(data.isFavorited(c.i), c.favorited);
        EXPECT_EQ(data.getRetweetCount(c.i), c.retweets);
        EXPECT_EQ(data.getFavoriteCount(c.i), c.likes);
        EXPECT_STREQ(text(data.getReplyToIDString(c.i)), text(c.replyTo));
        EXPECT_STREQ(text(data.getReplyToScreename(c.i)), text(c.replyToName));
        EXPECT_STREQ(text(data.getMyRetweetIDString(c.i)), text(c.myRetweet));
    }
    // A user search's user wrote the latest tweet it carries.
    const JSONData users(kUserSearch);
    EXPECT_STREQ(users.getTweetAuthorScreename(0), "u0");
    // For a user search the user is the author, and its status gives the shown tweet's id "7".
    EXPECT_STREQ(users.getTweetBaseIDString(0), "7");
}

TEST(JsonDataTweets, AConversationPageSaysWhichTweetItIsAbout) {
    const JSONData conversation(
        R"({"statuses": [{"id_str": "1"}, {"id_str": "2"}],
            "conversation": {"tweet": "2", "cut_short": true}})");
    EXPECT_EQ(conversation.getTweetCount(), 2u);
    // The conversation member gives the id the page is about and whether the page was cut short.
    EXPECT_STREQ(conversation.getConversationTweetID(), "2");
    EXPECT_TRUE(conversation.conversationCutShort());
    // Pages without a conversation member, and one where tweet is a number and cut_short a string,
    // both read as no id and not cut short.
    for (const char* other : {kTimeline, kSearch, "{}", R"({"conversation": {"tweet": 2,
          "cut_short": "yes"}})"}) {
        const JSONData page(other);
        EXPECT_EQ(page.getConversationTweetID(), nullptr) << other;
        EXPECT_FALSE(page.conversationCutShort()) << other;
    }
}

TEST(JsonDataUser, SingleUserIsReadAtAnyIndex) {
    LogRecorder log(LogRecorder::Scope::EveryLine);
    const JSONData data(kUser);
    EXPECT_STREQ(data.getUserScreename(0), "dora");
    // A single user object has no index to miss: index 5 reads the same user, and nothing is
    // shown.
    EXPECT_STREQ(data.getUserScreename(5), "dora");
    EXPECT_STREQ(data.getUserDescription(0), "writes");
    EXPECT_TRUE(data.isFollowing(0));
    EXPECT_EQ(data.getFriendsCount(0), 12);
    EXPECT_TRUE(log.userLines().empty());
}

TEST(JsonDataUser, EmptyTextIsNotMissingText) {
    LogRecorder log(LogRecorder::Scope::EveryLine);
    const JSONData data(kUser);
    ASSERT_NE(data.getUserLocation(0), nullptr);
    EXPECT_STREQ(data.getUserLocation(0), "");
    // A null url counts as missing, unlike the empty location, and is logged only quietly.
    EXPECT_EQ(data.getUserURL(0), nullptr);
    EXPECT_TRUE(log.wroteQuietly("JSONData: Name not found (url)"));
}

TEST(JsonDataUser, MembersOfTheWrongKindAreNotFound) {
    struct Case {
        const char* member;
        std::int32_t expected;
    };
    // "followers_count" is a text; "listed_count" does not fit 32 bits.
    const Case cases[] = {{"followers_count", -1},
                          {"listed_count", -1},
                          {"missing", -1},
                          {"screen_name", -1},
                          {"friends_count", 12}};
    for (const Case& c : cases) {
        LogRecorder log(LogRecorder::Scope::EveryLine);
        const JSONData data(kUser);
        // Text, a number beyond 32 bits, a missing member and a string member all give -1; only
        // friends_count, a small integer, reads.
        EXPECT_EQ(data.getUserInt(0, c.member), c.expected) << c.member;
        // Every -1 case shows "Name not found" with the member's name; the one that reads shows
        // nothing.
        EXPECT_EQ(log.showedUser(LogRecorder::format("JSONData", "Name not found", c.member)),
                  c.expected == -1)
            << c.member;
    }
    LogRecorder log(LogRecorder::Scope::EveryLine);
    const JSONData data(kUser);
    // The bool and string readers fail the same way on an integer member.
    EXPECT_FALSE(data.getUserBool(0, "friends_count"));
    EXPECT_TRUE(log.showedUser("JSONData: Name not found (friends_count)"));
    EXPECT_EQ(data.getUserString(0, "friends_count"), nullptr);
    // kUser has no profile_image_url_https, so no picture is found.
    EXPECT_EQ(data.getUserImageURL(0), nullptr);
    EXPECT_TRUE(log.showedUser("JSONData: profile_image_url not found ()"));
}

// One tweet whose "entities" member is given by each case; link `link` is read.
struct LinkCase {
    const char* entities;
    std::uint32_t link;
    // The result of checkURL for the link, taken from the tweet base.
    bool usable;  // checkURL
    // count is getLinkCount's result; start and end are -1 where no integer index reads.
    std::int32_t count, start, end;
    const char* display;      // nullptr: no text
    const char* target;       // nullptr: no text
    const char* userMessage;  // the check's failure shown to the user, if any
};

// Puts the case's members into a one-tweet array, so index 0 is always that tweet.
std::string tweetWithEntities(const char* entities) {
    return std::string(R"([{"full_text": "see https://t.co/x", )") + entities + "}]";
}

std::string orNone(const char* text) {
    return text != nullptr ? text : "(none)";
}

TEST(JsonDataLinks, EveryShapeOfLinkGivesPositionsOrNotFound) {
    // Traced cases: a third index is ignored; a second link with only indices gives positions but
    // no texts; a missing or non-object entities, or a urls object, gives count 0; a link without
    // usable indices counts but has positions -1; "4", 2.5, -1 and 4294967295 each read as -1,
    // while 2147483647 reads whole; a display_url of 7 gives no text.
    const LinkCase cases[] = {
        {R"("entities": {"urls": [{"url": "https://t.co/x", "display_url": "ex.com/a", "indices": [4, 18]}]})",
         0, true, 1, 4, 18, "ex.com/a", "https://t.co/x", nullptr},
        {R"("entities": {"urls": [{"url": "u", "display_url": "d", "indices": [4, 18, 20]}, {"indices": [20, 30]}]})",
         1, true, 2, 20, 30, nullptr, nullptr, nullptr},
        {R"("other": 1)", 0, false, 0, -1, -1, nullptr, nullptr, "JSONData: No URLS (0)"},
        {R"("entities": [])", 0, false, 0, -1, -1, nullptr, nullptr, "JSONData: No URLS (0)"},
        {R"("entities": {"urls": {"0": {}}})", 0, false, 0, -1, -1, nullptr, nullptr,
         "JSONData: URLs not an array (0)"},
        {R"("entities": {"urls": [{"url": "u"}]})", 0, false, 1, -1, -1, nullptr, nullptr,
         "JSONData: No indices (0)"},
        {R"("entities": {"urls": [{"indices": "4,18"}]})", 0, false, 1, -1, -1, nullptr, nullptr,
         "JSONData: Indices not an array (0)"},
        {R"("entities": {"urls": [{"display_url": "d", "indices": [4]}]})", 0, false, 1, -1, -1,
         nullptr, nullptr, "JSONData: Not enough indices (0)"},
        {R"("entities": {"urls": [{"display_url": "d", "indices": ["4", 2.5]}]})", 0, true, 1, -1,
         -1, "d", nullptr, nullptr},
        {R"("entities": {"urls": [{"display_url": 7, "indices": [-1, 4294967295]}]})", 0, true, 1,
         -1, -1, nullptr, nullptr, nullptr},
        {R"("entities": {"urls": [{"indices": [0, 2147483647]}]})", 0, true, 1, 0, 2147483647,
         nullptr, nullptr, nullptr},
        {R"("entities": {"urls": []})", 0, false, 0, -1, -1, nullptr, nullptr, nullptr},
    };
    for (const LinkCase& c : cases) {
        LogRecorder log(LogRecorder::Scope::EveryLine);
        const JSONData data(tweetWithEntities(c.entities));
        SCOPED_TRACE(c.entities);
        // checkURL is handed the tweet base, as the link accessors would find it.
        EXPECT_EQ(data.checkURL(0, c.link, data.getTweetBase(0)), c.usable);
        EXPECT_EQ(data.getLinkCount(0), c.count);
        EXPECT_EQ(data.getLinkStart(0, c.link), c.start);
        EXPECT_EQ(data.getLinkEnd(0, c.link), c.end);
        EXPECT_EQ(orNone(data.getLinkURL(0, c.link)), orNone(c.display));
        EXPECT_EQ(orNone(data.getLinkTargetURL(0, c.link)), orNone(c.target));
        if (c.userMessage != nullptr) {
            EXPECT_TRUE(log.showedUser(c.userMessage));
        }
    }
}

TEST(JsonDataLinks, FailedLinkReadsAreReportedByTheirOwnMessages) {
    LogRecorder log(LogRecorder::Scope::EveryLine);
    const JSONData data(tweetWithEntities(R"("entities": {"urls": [{"indices": [1]}]})"));
    // The same failed check is shown as critical by getLinkURL but written quietly by
    // getLinkTargetURL, and both messages name getLinkURL.
    EXPECT_EQ(data.getLinkURL(0, 0), nullptr);
    EXPECT_TRUE(log.showedUser("JSONData::getLinkURL: critical error in checkURL (0)"));
    EXPECT_EQ(data.getLinkTargetURL(0, 0), nullptr);
    EXPECT_TRUE(log.wroteQuietly("JSONData::getLinkURL: error in checkURL (0)"));
    // Index 3 is past the one tweet, so the tweet check fails before the link check is reached.
    EXPECT_EQ(data.getLinkURL(3, 0), nullptr);
    EXPECT_TRUE(log.showedUser("JSONData::getLinkURL: critical error in check (3)"));
    EXPECT_EQ(data.getLinkTargetURL(3, 0), nullptr);
    EXPECT_TRUE(log.wroteQuietly("JSONData::getLinkURL: check failed (3)"));
    // Link 5 is past the urls array.
    EXPECT_EQ(data.getLinkStart(0, 5), -1);
    EXPECT_TRUE(log.wroteQuietly("JSONData: No URL with this index (5)"));
}

TEST(JsonDataLinks, RetweetLinksComeFromTheRetweetedTweet) {
    const JSONData data(R"([{"entities": {"urls": []},
        "retweeted_status": {"entities": {"urls": [{"display_url": "orig", "indices": [3, 9]}]}}}])");
    // Links come from retweeted_status, even though the retweet's own urls list is empty.
    EXPECT_EQ(data.getLinkCount(0), 1);
    EXPECT_STREQ(data.getLinkURL(0, 0), "orig");
    EXPECT_EQ(data.getLinkEnd(0, 0), 9);
}

TEST(JsonDataPhotos, OnlyPhotosAreCountedAndExtendedEntitiesWin) {
    // Tweet 0's extended_entities outranks entities, and only its photo entries count, so
    // first.jpg is photo 0 and second.jpg photo 1. Tweet 1 has only entities. Tweet 3's entries
    // lack an https address, have a numeric type, are a bare string, or have a numeric address.
    // Index 5 is past the end.
    const JSONData data(R"([{
      "entities": {"media": [{"type": "photo", "media_url_https": "https://m/short.jpg"}]},
      "extended_entities": {"media": [
        {"type": "video", "media_url_https": "https://m/video.jpg"},
        {"type": "photo", "media_url": "http://m/first.jpg", "media_url_https": "https://m/first.jpg"},
        {"type": "animated_gif", "media_url_https": "https://m/gif.jpg"},
        {"type": "photo", "media_url_https": "https://m/second.jpg"}]}},
      {"entities": {"media": [{"type": "photo", "media_url_https": "https://m/plain.jpg"}]}},
      {"entities": {"urls": []}},
      {"entities": {"media": [{"type": "photo"}, {"type": 5}, "photo", {"type": "photo", "media_url_https": 1}]}},
      {"entities": {"media": [{"type": "photo", "media_url": "http://m/only-plain.jpg"}]}}
    ])");
    struct Case {
        std::uint32_t tweet, photo;
        const char* address;  // nullptr: none found
    };
    const Case cases[] = {
        {0, 0, "https://m/first.jpg"},
        {0, 1, "https://m/second.jpg"},
        {0, 2, nullptr},
        {1, 0, "https://m/plain.jpg"},
        {1, 1, nullptr},
        {2, 0, nullptr},
        {3, 0, nullptr},
        {3, 1, nullptr},
        {4, 0, nullptr},  // no https twin: the plain address is never taken
        {5, 0, nullptr},
    };
    for (const Case& c : cases) {
        ImageRecord record("before", true, "t:");
        const bool found = data.fillImage(c.tweet, c.photo, record);
        EXPECT_EQ(found, c.address != nullptr) << c.tweet << "/" << c.photo;
        EXPECT_EQ(record.imageUrl(), c.address != nullptr ? c.address : "before");
        // The thumbnail flag given at construction survives, found or not; fillImage changes only
        // the address.
        EXPECT_TRUE(record.isThumbnail());
    }
}

TEST(JsonDataPhotos, MissingMediaIsLogged) {
    LogRecorder log(LogRecorder::Scope::EveryLine);
    const JSONData data(R"([{"entities": {}}])");
    ImageRecord record(false, "t:");
    EXPECT_FALSE(data.fillImage(0, 0, record));
    // "entities" is present but holds no "media", which is logged quietly.
    EXPECT_TRUE(log.wroteQuietly("JSONData::fillImage: No media member (0)"));
}

// Every member the accessors walk through, given with the wrong kind of value.
TEST(JsonDataShapes, ValuesOfUnexpectedKindsFindNothing) {
    // Each document gives a wrong kind at a different step: array entries that are not objects,
    // "statuses" that is no array, "user", "retweeted_status" and "status" of the wrong kind, and
    // text, date, entities and media of the wrong kind.
    const char* const documents[] = {
        R"([1, "two", null, true, [], [[]]])",
        R"({"statuses": {"0": {}}})",
        R"({"statuses": 3})",
        R"({"statuses": [5, {"user": [], "retweeted_status": "rt"}]})",
        R"([{"user": 1, "retweeted_status": [], "status": 2, "retweeted": "yes", "id_str": 100}])",
        R"([{"retweeted_status": {"user": {"name": 5}}, "user": {"name": []}}])",
        R"([{"full_text": {}, "created_at": 17, "entities": "e", "extended_entities": 0}])",
        R"([{"extended_entities": {"media": {"type": "photo"}}}])",
        R"([{"status": null, "entities": {"urls": [null, 1, {"indices": {}}]}}])",
    };
    for (const char* text : documents) {
        SCOPED_TRACE(text);
        const JSONData data(text);
        // The first three indices of every document are tried, together with the first three links
        // and photos of each.
        for (std::uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(data.getTweetText(i), nullptr);
            EXPECT_EQ(data.getTweetDate(i), nullptr);
            EXPECT_EQ(data.getTweetIDString(i), nullptr);
            EXPECT_EQ(data.getUserScreename(i), nullptr);
            EXPECT_EQ(data.getUserName(i), nullptr);
            EXPECT_EQ(data.getFollowersCount(i), -1);
            EXPECT_FALSE(data.isFollowing(i));
            EXPECT_FALSE(data.wasRetweeted(i));
            EXPECT_STREQ(data.getRetweetedName(i), "");
            EXPECT_STREQ(data.getRetweeterName(i), "");
            // LE rather than EQ, because some shapes give 0 links and others -1.
            EXPECT_LE(data.getLinkCount(i), 0);
            for (std::uint32_t j = 0; j < 3; ++j) {
                EXPECT_EQ(data.getLinkStart(i, j), -1);
                EXPECT_EQ(data.getLinkEnd(i, j), -1);
                EXPECT_EQ(data.getLinkURL(i, j), nullptr);
                EXPECT_EQ(data.getLinkTargetURL(i, j), nullptr);
                ImageRecord record(false, "c/");
                EXPECT_FALSE(data.fillImage(i, j, record));
            }
        }
    }
}

TEST(JsonDataShapes, DeepNestingDoesNotExhaustTheStack) {
    const std::size_t depth = 1'000'000;
    // A million nested arrays make a root of one element; that element is an array, so it has no
    // text.
    const std::string closed = std::string(depth, '[') + std::string(depth, ']');
    const JSONData nested(closed);
    EXPECT_EQ(nested.getTweetCount(), 1u);
    EXPECT_EQ(nested.getTweetText(0), nullptr);

    std::string objects;
    // 100,000 unclosed "statuses" openings must fail to parse without ending the program, leaving
    // no tweet 0.
    for (std::size_t k = 0; k < depth / 10; ++k) {
        objects += R"({"statuses":)";
    }
    const JSONData unclosed(objects);
    EXPECT_FALSE(unclosed.tweetExists(0));
}

TEST(JsonDataShapes, LongTextsAreKeptWhole) {
    // 8 << 20 is 8,388,608 bytes, and the text must come back whole.
    const std::string longText(8 << 20, 'a');
    const JSONData data("[{\"full_text\": \"" + longText + "\"}]");
    const char* text = data.getTweetText(0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), longText);
}

}  // namespace
