#include "data/json_data.h"

#include <limits>

#include "data/json_walk.h"
#include "diag/debug_log.h"
#include "files/image_record.h"
#include "text/text_util.h"

namespace {

using Value = rapidjson::Value;

using json_walk::element;
using json_walk::member;
using json_walk::sizeOf;
using json_walk::textOf;
using json_walk::viewOf;

// Indices are unsigned; the log shows them as the signed numbers the callers passed.
std::int32_t asLogValue(std::uint32_t i) {
    return static_cast<std::int32_t>(i);
}

void logCall(std::string_view accessor, std::uint32_t i) {
    debugLog("JSONData", accessor, asLogValue(i), 2);
}

const Value* linksOf(const Value* tweetBase) {
    return member(member(tweetBase, "entities"), "urls");
}

}  // namespace

JSONData::JSONData(std::string_view text) {
    const char* data = text.data() != nullptr ? text.data() : "";
    // Iterative parsing keeps a deeply nested document off the call stack.
    m_document.Parse<rapidjson::kParseIterativeFlag>(data, text.size());
    // The parser takes a zero byte for the end of the text, so whatever follows one would
    // pass unseen; no JSON text holds a zero byte.
    const bool holdsZeroByte = text.find('\0') != std::string_view::npos;
    if (m_document.HasParseError() || holdsZeroByte ||
        !(m_document.IsObject() || m_document.IsArray())) {
        debugLog("JSONData", "Error parsing json data", text, 0);
        m_document.SetNull();
    }
}

const JSONData::Value* JSONData::getTweetArray() const {
    debugLog("JSONData", "getTweetArray", "", 2);
    if (m_document.IsArray()) {
        return &m_document;
    }
    if (const Value* statuses = member(&m_document, "statuses")) {
        return statuses;
    }
    // An error page or an unexpected answer holds no tweets; the caller carries on.
    debugLog("JSONData::getTweetArray", "No array found", "", 0);
    return nullptr;
}

std::uint32_t JSONData::getTweetCount() const {
    return sizeOf(getTweetArray());
}

bool JSONData::tweetExists(std::uint32_t i) const {
    if (!m_document.IsObject() && !m_document.IsArray()) {
        debugLog("JSONData", "Check for object and array failed", asLogValue(i), 0);
        return false;
    }
    if (i < sizeOf(getTweetArray())) {
        return true;
    }
    debugLog("JSONData", "Index does not exist", asLogValue(i), 1);
    return false;
}

const JSONData::Value* JSONData::entry(std::uint32_t i) const {
    return element(getTweetArray(), i);
}

const JSONData::Value* JSONData::getTweetBase(std::uint32_t i) const {
    logCall("getTweetBase", i);
    const Value* tweet = entry(i);
    if (const Value* retweeted = member(tweet, "retweeted_status")) {
        return retweeted;
    }
    if (const Value* latest = member(tweet, "status")) {
        return latest;
    }
    return tweet;
}

const JSONData::Value* JSONData::getUserBase(std::uint32_t i) const {
    logCall("getUserBase", i);
    if (m_document.IsArray()) {
        const Value* item = element(&m_document, i);
        if (item == nullptr) {
            debugLog("getUserBase", "Size smaller than index", "", 2);
            return &m_document;
        }
        const Value* author = member(item, "user");
        return author != nullptr ? author : item;
    }
    if (const Value* statuses = member(&m_document, "statuses")) {
        // In a search result a retweet is shown under the retweeted tweet's author.
        const Value* item = element(statuses, i);
        const Value* originalAuthor = member(member(item, "retweeted_status"), "user");
        return originalAuthor != nullptr ? originalAuthor : member(item, "user");
    }
    return &m_document;
}

const char* JSONData::getUserScreename(std::uint32_t i) const {
    logCall("getUserScreename", i);
    return textOf(member(getUserBase(i), "screen_name"));
}

const char* JSONData::getUserImageURL(std::uint32_t i) const {
    logCall("getUserImageURL", i);
    // The https twin, so that no one on the path can swap the picture that is decoded.
    const char* address = textOf(member(getUserBase(i), "profile_image_url_https"));
    if (address == nullptr) {
        debugLog("JSONData", "profile_image_url not found", "", 0);
    }
    return address;
}

bool JSONData::getUserBool(std::uint32_t i, std::string_view name) const {
    debugLog("JSONData", "getUserBool", name, 2);
    const Value* value = member(getUserBase(i), name);
    if (value != nullptr && value->IsBool()) {
        return value->GetBool();
    }
    debugLog("JSONData", "Name not found", name, 0);
    return false;
}

std::int32_t JSONData::getUserInt(std::uint32_t i, std::string_view name) const {
    debugLog("JSONData", "getUserInt", name, 2);
    const Value* value = member(getUserBase(i), name);
    if (value != nullptr && value->IsInt()) {
        return value->GetInt();
    }
    debugLog("JSONData", "Name not found", name, 0);
    return -1;
}

const char* JSONData::getUserString(std::uint32_t i, std::string_view name) const {
    debugLog("JSONData", "getUserString", name, 2);
    const char* text = textOf(member(getUserBase(i), name));
    if (text == nullptr) {
        debugLog("JSONData", "Name not found", name, 1);
    }
    return text;
}

const char* JSONData::getRetweetedName(std::uint32_t i) const {
    logCall("getRetweeterName", i);
    if (!tweetExists(i)) {
        return "";
    }
    const Value* name = member(member(member(entry(i), "retweeted_status"), "user"), "name");
    return textOrEmpty(textOf(name));
}

const char* JSONData::getRetweeterName(std::uint32_t i) const {
    logCall("getRetweeterName", i);
    if (!tweetExists(i)) {
        return "";
    }
    const Value* tweet = entry(i);
    if (member(member(member(tweet, "retweeted_status"), "user"), "name") == nullptr) {
        return "";
    }
    return textOrEmpty(textOf(member(member(tweet, "user"), "name")));
}

bool JSONData::wasRetweeted(std::uint32_t i) const {
    logCall("wasRetweeted", i);
    if (!tweetExists(i)) {
        return false;
    }
    const Value* retweeted = member(entry(i), "retweeted");
    if (retweeted == nullptr || !retweeted->IsBool()) {
        return false;
    }
    const bool result = retweeted->GetBool();
    debugLog("JSONData", "wasRetweeted ok and returns", result ? 1 : 0, 2);
    return result;
}

const char* JSONData::getTweetIDString(std::uint32_t i) const {
    logCall("getTweetIDString", i);
    if (!tweetExists(i)) {
        return nullptr;
    }
    return textOf(member(entry(i), "id_str"));
}

const char* JSONData::getTweetBaseIDString(std::uint32_t i) const {
    logCall("getTweetBaseIDString", i);
    if (!tweetExists(i)) {
        return nullptr;
    }
    return textOf(member(getTweetBase(i), "id_str"));
}

const char* JSONData::getTweetAuthorScreename(std::uint32_t i) const {
    logCall("getTweetAuthorScreename", i);
    if (!tweetExists(i)) {
        return nullptr;
    }
    if (const char* author = textOf(member(member(getTweetBase(i), "user"), "screen_name"))) {
        return author;
    }
    return textOf(member(getUserBase(i), "screen_name"));
}

bool JSONData::isFavorited(std::uint32_t i) const {
    logCall("isFavorited", i);
    if (!tweetExists(i)) {
        return false;
    }
    const Value* favorited = member(getTweetBase(i), "favorited");
    return favorited != nullptr && favorited->IsBool() && favorited->GetBool();
}

std::int32_t JSONData::tweetCount(std::uint32_t i, std::string_view name) const {
    logCall(name, i);
    if (!tweetExists(i)) {
        return -1;
    }
    const Value* count = member(getTweetBase(i), name);
    return count != nullptr && count->IsInt() ? count->GetInt() : -1;
}

std::int32_t JSONData::getFavoriteCount(std::uint32_t i) const {
    return tweetCount(i, "favorite_count");
}

std::int32_t JSONData::getRetweetCount(std::uint32_t i) const {
    return tweetCount(i, "retweet_count");
}

const char* JSONData::getReplyToIDString(std::uint32_t i) const {
    logCall("getReplyToIDString", i);
    if (!tweetExists(i)) {
        return nullptr;
    }
    return textOf(member(getTweetBase(i), "in_reply_to_status_id_str"));
}

const char* JSONData::getReplyToScreename(std::uint32_t i) const {
    logCall("getReplyToScreename", i);
    if (!tweetExists(i)) {
        return nullptr;
    }
    return textOf(member(getTweetBase(i), "in_reply_to_screen_name"));
}

const char* JSONData::getMyRetweetIDString(std::uint32_t i) const {
    logCall("getMyRetweetIDString", i);
    if (!tweetExists(i)) {
        return nullptr;
    }
    return textOf(member(member(entry(i), "current_user_retweet"), "id_str"));
}

const char* JSONData::getUserIDString(std::uint32_t i) const {
    logCall("getUserIDString", i);
    return textOf(member(getUserBase(i), "id_str"));
}

const char* JSONData::getConversationTweetID() const {
    return textOf(member(member(&m_document, "conversation"), "tweet"));
}

bool JSONData::conversationCutShort() const {
    const Value* cut = member(member(&m_document, "conversation"), "cut_short");
    return cut != nullptr && cut->IsBool() && cut->GetBool();
}

const char* JSONData::getTweetText(std::uint32_t i) const {
    logCall("getTweetText", i);
    if (!tweetExists(i)) {
        return nullptr;
    }
    return textOf(member(getTweetBase(i), "full_text"));
}

const char* JSONData::getTweetDate(std::uint32_t i) const {
    logCall("getTweetDate", i);
    if (!tweetExists(i)) {
        return nullptr;
    }
    return textOf(member(getTweetBase(i), "created_at"));
}

std::int32_t JSONData::getLinkCount(std::uint32_t i) const {
    logCall("getLinkCount", i);
    if (!tweetExists(i)) {
        return -1;
    }
    return static_cast<std::int32_t>(sizeOf(linksOf(getTweetBase(i))));
}

const JSONData::Value* JSONData::usableLink(std::uint32_t i, std::uint32_t j,
                                            const Value* base) const {
    debugLog("JSONData", "checkURL", asLogValue(j), 2);
    if (!tweetExists(i)) {
        return nullptr;
    }
    const char* failure = nullptr;
    const Value* urls = linksOf(base);
    const Value* link = nullptr;
    if (urls == nullptr) {
        failure = "No URLS";
    } else if (!urls->IsArray()) {
        failure = "URLs not an array";
    } else if (j >= urls->Size()) {
        debugLog("JSONData", "No URL with this index", asLogValue(j), 1);
        return nullptr;
    } else {
        link = &(*urls)[j];
        const Value* indices = member(link, "indices");
        if (indices == nullptr) {
            failure = "No indices";
        } else if (!indices->IsArray()) {
            failure = "Indices not an array";
        } else if (indices->Size() <= 1) {
            failure = "Not enough indices";
        }
    }
    if (failure != nullptr) {
        debugLog("JSONData", failure, asLogValue(j), 0);
        return nullptr;
    }
    return link;
}

bool JSONData::checkURL(std::uint32_t i, std::uint32_t j, const Value* base) const {
    return usableLink(i, j, base) != nullptr;
}

const char* JSONData::linkText(std::uint32_t i, std::uint32_t j, std::string_view field,
                               const LinkFailures& failures) const {
    logCall("getLinkURL", i);
    if (!tweetExists(i)) {
        debugLog("JSONData::getLinkURL", failures.noTweet, asLogValue(i), failures.level);
        return nullptr;
    }
    const Value* link = usableLink(i, j, getTweetBase(i));
    if (link == nullptr) {
        debugLog("JSONData::getLinkURL", failures.noLink, asLogValue(i), failures.level);
        return nullptr;
    }
    return textOf(member(link, field));
}

const char* JSONData::getLinkURL(std::uint32_t i, std::uint32_t j) const {
    return linkText(i, j, "display_url",
                    {"critical error in check", "critical error in checkURL", 0});
}

const char* JSONData::getLinkTargetURL(std::uint32_t i, std::uint32_t j) const {
    return linkText(i, j, "url", {"check failed", "error in checkURL", 1});
}

std::int32_t JSONData::linkIndex(std::string_view accessor, std::uint32_t i, std::uint32_t j,
                                 std::uint32_t which) const {
    logCall(accessor, i);
    if (!tweetExists(i)) {
        return -1;
    }
    const Value* position = element(member(usableLink(i, j, getTweetBase(i)), "indices"), which);
    if (position == nullptr || !position->IsUint() ||
        position->GetUint() > static_cast<unsigned>(std::numeric_limits<std::int32_t>::max())) {
        return -1;
    }
    return static_cast<std::int32_t>(position->GetUint());
}

std::int32_t JSONData::getLinkStart(std::uint32_t i, std::uint32_t j) const {
    return linkIndex("getLinkStart", i, j, 0);
}

std::int32_t JSONData::getLinkEnd(std::uint32_t i, std::uint32_t j) const {
    return linkIndex("getLinkEnd", i, j, 1);
}

bool JSONData::fillImage(std::uint32_t i, std::uint32_t n, ImageRecord& record) const {
    debugLog("JSONData", "fillImage", asLogValue(i), 2);
    if (!tweetExists(i)) {
        return false;
    }
    const Value* base = getTweetBase(i);
    const Value* container = member(base, "extended_entities");
    if (container == nullptr) {
        container = member(base, "entities");
    }
    const Value* media = member(container, "media");
    if (media == nullptr) {
        debugLog("JSONData::fillImage", "No media member", asLogValue(i), 2);
        return false;
    }
    // Only photos are counted; videos and animated pictures in between are skipped.
    std::uint32_t photo = 0;
    for (std::uint32_t k = 0; k < sizeOf(media); ++k) {
        const Value* item = element(media, k);
        const std::string_view type = viewOf(member(item, "type"));
        debugLog("JSONData::fillImage", "Found media of type", type, 2);
        if (type != "photo") {
            continue;
        }
        debugLog("JSONData::fillImage", "Check for index", asLogValue(n), 2);
        if (photo == n) {
            debugLog("JSONData::fillImage", "Filling struct", type, 2);
            const char* address = textOf(member(item, "media_url_https"));
            if (address == nullptr) {
                return false;
            }
            record.setImageUrl(address);
            return true;
        }
        ++photo;
    }
    return false;
}
