#include "api/http_status.h"

#include <gtest/gtest.h>

namespace {

TEST(StatusMessage, TableAndLevels) {
    const struct {
        unsigned status;
        const char* text;
        int level;
    } cases[] = {
        {200, "Twittern returned ok", 1},
        {400, "Twitter returned: Bad Request", 0},
        {401, "Unauthorized, add or switch user", 0},
        {403, "Twitter returned: Forbidden, maybe too many requests", 0},
        {404, "Twitter returned: Not found", 0},
        {406, "Twitter returned: Not acceptable. Invalid search request?", 0},
        {429, "Twitter returned: Too many requests.", 0},
        {500, "Twitter returned: Internal server error.", 0},
        {502, "Twitter returned: Bad gateway.", 0},
        {503, "Twitter returned: Service unavailable.", 0},
        {504, "Twitter returned: Gateway timeout.", 0},
        {201, "Twitter returned unknown error", 0},
        {418, "Twitter returned unknown error", 0},
        {0, "Twitter returned unknown error", 0},
    };
    for (const auto& c : cases) {
        StatusMessage message = statusMessage(c.status);
        EXPECT_STREQ(message.text, c.text) << c.status;
        EXPECT_EQ(message.level, c.level) << c.status;
    }
}

}  // namespace
