// Any response text, then every accessor at the positions a view could ask for.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/json_data.h"
#include "diag/debug_log.h"
#include "files/image_record.h"

namespace {

void readUser(const JSONData& data, std::uint32_t i) {
    data.getUserScreename(i);
    data.getUserImageURL(i);
    data.getUserName(i);
    data.getUserLocation(i);
    data.getUserURL(i);
    data.getUserDescription(i);
    data.isFollowing(i);
    data.getFriendsCount(i);
    data.getFollowersCount(i);
    data.getUserBool(i, "");
    data.getUserInt(i, "id");
    data.getUserString(i, "screen_name");
    data.getUserBase(i);
}

void readTweet(const JSONData& data, std::uint32_t i) {
    data.tweetExists(i);
    data.getTweetBase(i);
    data.getTweetText(i);
    data.getTweetDate(i);
    data.getTweetIDString(i);
    data.getRetweetedName(i);
    data.getRetweeterName(i);
    data.wasRetweeted(i);
    const std::int32_t links = data.getLinkCount(i);
    const std::uint32_t lastLink = static_cast<std::uint32_t>(std::clamp(links, 0, 8));
    for (std::uint32_t j = 0; j <= lastLink; ++j) {
        data.checkURL(i, j, data.getTweetBase(i));
        data.getLinkURL(i, j);
        data.getLinkTargetURL(i, j);
        data.getLinkStart(i, j);
        data.getLinkEnd(i, j);
    }
    data.getLinkStart(i, UINT32_MAX);
    for (std::uint32_t n = 0; n < 4; ++n) {
        ImageRecord record(true, "c/");
        data.fillImage(i, n, record);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Level-0 lines take the path they take in the program; nothing is printed.
    setDebugEnabled(false);
    setLogSink([](std::string_view, std::string_view, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const JSONData data(std::string_view(reinterpret_cast<const char*>(bytes), size));
    data.getTweetArray();
    const std::uint32_t count = data.getTweetCount();
    const std::uint32_t shown = std::min<std::uint32_t>(count, 32);
    for (std::uint32_t i = 0; i <= shown; ++i) {
        readTweet(data, i);
        readUser(data, i);
    }
    for (const std::uint32_t i : {count, count + 1, UINT32_MAX}) {
        readTweet(data, i);
        readUser(data, i);
    }
    return 0;
}
