#include "api/service_error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ServiceErrorText, FirstMessageOfTheErrorsArray) {
    const struct {
        std::string body;
        const char* expected;
    } cases[] = {
        {R"({"errors":[{"code":187,"message":"Status is a duplicate."}]})",
         "Status is a duplicate."},
        {R"({"errors":[{"code":1,"message":"first"},{"code":2,"message":"second"}]})", "first"},
        {R"({"errors":[]})", ""},
        {R"({"errors":[{"code":187}]})", ""},
        {R"({"errors":[{"message":17}]})", ""},
        {R"({"errors":{"message":"not an array"}})", ""},
        {R"([{"message":"top-level array"}])", ""},
        {"<html><body>Bad gateway</body></html>", ""},
        {R"({"errors":[{"message":"trunc)", ""},
        {"", ""},
        {std::string(100000, '['), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(serviceErrorText(c.body), c.expected) << c.body.substr(0, 60);
    }
}

}  // namespace
