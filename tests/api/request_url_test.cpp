/*
 * Table-driven checks of three URL helpers: building the user query, appending paging parameters,
 * and cutting out the request path that signing works from. Each case calls the helper and
 * compares the whole resulting string, so the '?' separator and every trailing '&' are part of
 * each expectation.
 */
#include <gtest/gtest.h>

#include <string>

#include "api/request_path.h"
#include "tests/api/api_client_test_peer.h"

namespace {

TEST(MakeUserUrl, NamesAndIdsGoIntoTheQuery) {
    // An empty user info is expected to add no parameter at all, whichever flag is set, leaving
    // only the base and '?'; reserved characters in a name must come out percent-encoded.
    const struct {
        const char* userInfo;
        bool isUserId;
        const char* expected;
    } cases[] = {
        {"ann", false, "B?screen_name=ann&"},
        {"12345", true, "B?user_id=12345&"},
        {"", false, "B?"},
        {"", true, "B?"},
        // A name that needs encoding must not break the signed query.
        {"ann:", false, "B?screen_name=ann%3A&"},
        {"a&b=c", false, "B?screen_name=a%26b%3Dc&"},
        {"Ann_9", false, "B?screen_name=Ann_9&"},
    };
    for (const auto& c : cases) {
        // Starting from a non-empty value shows that the helper replaces the output rather than
        // appending to it.
        std::string out = "stale";
        ApiClientTestPeer::makeUserUrl(out, "B", c.userInfo, c.isUserId);
        EXPECT_EQ(out, c.expected) << c.userInfo;
    }
}

// A count of zero adds neither count nor tweet_mode; any count above 200 is expected to be capped,
// so 500 becomes 200, while max_id is copied through unchanged however long it is.
TEST(AppendPagingParams, MaxIdAndCappedCount) {
    const struct {
        const char* maxId;
        std::uint32_t count;
        const char* expected;
    } cases[] = {
        {"", 0, "U?"},
        {"", 20, "U?count=20&tweet_mode=extended&"},
        {"", 500, "U?count=200&tweet_mode=extended&"},
        {"", 200, "U?count=200&tweet_mode=extended&"},
        {"12345", 20, "U?max_id=12345&count=20&tweet_mode=extended&"},
        {"12345", 0, "U?max_id=12345&"},
        {"18446744073709551615", 1, "U?max_id=18446744073709551615&count=1&tweet_mode=extended&"},
    };
    for (const auto& c : cases) {
        std::string url = "U?";
        ApiClientTestPeer::appendPagingParams(url, c.maxId, c.count);
        EXPECT_EQ(url, c.expected) << c.maxId << " " << c.count;
    }
}

// The path runs from the first slash after the host up to the query mark. With no such slash,
// including an empty URL or a slash that only appears inside the query, the expected path is '/'.
TEST(RequestPath, IsThePathWithoutHostOrQuery) {
    const struct {
        const char* url;
        const char* path;
    } cases[] = {
        {"https://host/1.1/x.json?a=b", "/1.1/x.json"},
        {"https://127.0.0.1:8443/1.1/statuses/update.json", "/1.1/statuses/update.json"},
        {"https://host/", "/"},
        {"https://host", "/"},
        {"", "/"},
        // A slash in the query is no path.
        {"https://host?next=/1.1/x.json", "/"},
        {"https://host/a?b=/c", "/a"},
        {"host/oauth/request_token", "/oauth/request_token"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(requestPathOf(c.url), c.path) << c.url;
    }
}

}  // namespace
