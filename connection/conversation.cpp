// The conversation of one tweet as a page: the tweets it answers, the tweet, the replies to it.
#include "data/rapidjson_setup.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "connection/page_direction.h"
#include "connection/twitter.h"
#include "data/json_data.h"
#include "data/json_walk.h"
#include "diag/debug_log.h"
#include "diag/progress.h"

namespace {

using Value = rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;

constexpr const char* kLogName = "Twitter::getConversation";
// The search gives at most this many tweets at once.
constexpr std::uint32_t kRepliesAsked = 100;

std::string textMember(const Value& tweet, std::string_view name) {
    return std::string(json_walk::viewOf(json_walk::member(&tweet, name)));
}

// The last answer of the client as a JSON object in `into`, its strings copied into
// `allocator`; false when the answer is no JSON object.
bool takeObject(const ApiClient& client, Value& into, Allocator& allocator) {
    std::string text;
    client.lastResponseText(text);
    rapidjson::Document answer;
    answer.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (answer.HasParseError() || !answer.IsObject()) {
        return false;
    }
    into.CopyFrom(answer, allocator);
    return true;
}

bool fetchTweet(ApiClient& client, const std::string& tweetId, Value& into, Allocator& allocator) {
    return client.requestStatusShow(tweetId, true) && takeObject(client, into, allocator);
}

// Appends the replies to the tweet that the search for replies to its author finds, oldest
// first. Without them the conversation still shows what it has.
void appendReplies(ApiClient& client, const std::string& author, const std::string& tweetId,
                   Value& statuses, Allocator& allocator) {
    Value found;
    if (!client.requestReplies(author, tweetId, kRepliesAsked) ||
        !takeObject(client, found, allocator)) {
        debugLog(kLogName, "No replies found", tweetId, 1);
        return;
    }
    const auto results = found.FindMember("statuses");
    if (results == found.MemberEnd() || !results->value.IsArray()) {
        return;
    }
    // The search gives the newest first.
    Value& replies = results->value;
    for (rapidjson::SizeType k = replies.Size(); k-- > 0;) {
        if (textMember(replies[k], "in_reply_to_status_id_str") == tweetId) {
            statuses.PushBack(replies[k], allocator);
        }
    }
}

}  // namespace

bool Twitter::getConversation(const std::string& tweetId) {
    debugLog(kLogName, "", tweetId, 2);
    setProgress(0, 6);
    rapidjson::Document page(rapidjson::kObjectType);
    Allocator& allocator = page.GetAllocator();

    Value chosen;
    if (tweetId.empty() || !fetchTweet(*this, tweetId, chosen, allocator)) {
        return false;
    }
    setProgress(1, 6);
    // Walk up what it answers, nearest first; each tweet once.
    Value ancestors(rapidjson::kArrayType);
    std::set<std::string> fetched{tweetId};
    bool cutShort = false;
    std::string parent = textMember(chosen, "in_reply_to_status_id_str");
    for (int step = 0; !parent.empty() && fetched.insert(parent).second; ++step) {
        Value ancestor;
        if (step == kConversationSteps || !fetchTweet(*this, parent, ancestor, allocator)) {
            // Deleted, hidden, out of reach: what lies before it is not shown.
            cutShort = true;
            break;
        }
        parent = textMember(ancestor, "in_reply_to_status_id_str");
        ancestors.PushBack(ancestor, allocator);
    }
    setProgress(2, 6);

    Value statuses(rapidjson::kArrayType);
    for (std::uint32_t k = ancestors.Size(); k-- > 0;) {
        statuses.PushBack(ancestors[k], allocator);
    }
    const std::string author(
        json_walk::viewOf(json_walk::member(json_walk::member(&chosen, "user"), "screen_name")));
    statuses.PushBack(chosen, allocator);
    appendReplies(*this, author, tweetId, statuses, allocator);

    Value conversation(rapidjson::kObjectType);
    conversation.AddMember("tweet", Value(tweetId.c_str(), allocator), allocator);
    conversation.AddMember("cut_short", cutShort, allocator);
    page.AddMember("statuses", statuses, allocator);
    page.AddMember("conversation", conversation, allocator);

    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    page.Accept(writer);
    // A conversation has one page: the paging list stays as it was.
    if (!storePageDocument(std::string(buffer.GetString(), buffer.GetSize()), kReloadPage, 0)) {
        return false;
    }
    m_userDocument = std::make_unique<JSONData>(kEmptyDocumentText);
    setProgress(3, 6);
    return true;
}
