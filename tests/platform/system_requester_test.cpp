#include "platform/system_requester.h"

#include <gtest/gtest.h>

#include "tests/toolkit/toolkit_test_support.h"
#include "toolkit/button.h"
#include "toolkit/requester.h"
#include "toolkit/text.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"

namespace {

TEST(SystemRequester, ShowsTheBodyAsPlainTextUntilClosed) {
    bool shown = false;
    tk::Toolkit::scheduleInput([&] {
        tk::Requester* requester = tk::Requester::current();
        ASSERT_NE(requester, nullptr);
        shown = true;
        EXPECT_EQ(requester->window().title(), "Quillon error");
        EXPECT_EQ(requester->body().shownText(), "Cannot open app icon %s %d");
        EXPECT_EQ(requester->button().label(), "OK");
        requester->button().click();
    });
    platform::showSystemRequester("Quillon error", "Cannot open app icon %s %d");
    EXPECT_TRUE(shown);
    tk::Toolkit::clearScheduledInput();
}

}  // namespace
