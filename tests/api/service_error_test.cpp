/*
 * Checks that serviceErrorText and serviceErrorCode read only the first element of a top-level
 * 'errors' array, taking 'message' only as a string and 'code' only as an integer. Every other
 * shape, whether wrong types, a non-array errors value, non-JSON, truncated or deeply nested
 * input, is expected to give empty text and code zero.
 */
#include "api/service_error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ServiceErrorText, FirstMessageAndCodeOfTheErrorsArray) {
    const struct {
        std::string body;
        const char* expected;
        std::int32_t code;
    } cases[] = {
        {R"({"errors":[{"code":187,"message":"Status is a duplicate."}]})",
         "Status is a duplicate.", 187},
        {R"({"errors":[{"code":1,"message":"first"},{"code":2,"message":"second"}]})", "first", 1},
        {R"({"errors":[]})", "", 0},
        {R"({"errors":[{"code":187}]})", "", 187},
        {R"({"errors":[{"message":17}]})", "", 0},
        {R"({"errors":[{"code":"139","message":"code as a text"}]})", "code as a text", 0},
        {R"({"errors":{"message":"not an array"}})", "", 0},
        {R"([{"message":"top-level array"}])", "", 0},
        {"<html><body>Bad gateway</body></html>", "", 0},
        {R"({"errors":[{"message":"trunc)", "", 0},
        {"", "", 0},
        {std::string(100000, '['), "", 0},
    };
    // Both functions get the same body, which pins them to one shared reading; the trace shows at
    // most 60 characters because one body is 100000 brackets long.
    for (const auto& c : cases) {
        EXPECT_EQ(serviceErrorText(c.body), c.expected) << c.body.substr(0, 60);
        EXPECT_EQ(serviceErrorCode(c.body), c.code) << c.body.substr(0, 60);
    }
}

}  // namespace
