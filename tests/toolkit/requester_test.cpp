#include <gtest/gtest.h>

#include <memory>

#include "tests/toolkit/toolkit_test_support.h"
#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/group.h"
#include "toolkit/requester.h"
#include "toolkit/text.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"

namespace {

TEST(Requester, RunsUntilTheButtonIsPressedWithTheParentAsleep) {
    tk::Window parent;
    parent.setRoot(std::make_unique<tk::Group>());
    parent.open();
    bool parentSlept = false;
    tk::Toolkit::scheduleInput([&] {
        tk::Requester* shown = tk::Requester::current();
        ASSERT_NE(shown, nullptr);
        parentSlept = parent.asleep();
        EXPECT_EQ(shown->window().title(), "Quillon error");
        EXPECT_EQ(shown->body().shownText(), "Cannot create application.\nAll %s installed?");
        EXPECT_TRUE(shown->window().renderToPng(toolkit_test::outputPath("requester.png")));
        shown->button().click();
    });
    tk::showRequester(&parent, "Quillon error", "Cannot create application.\nAll %s installed?",
                      "OK");
    EXPECT_TRUE(parentSlept);
    EXPECT_FALSE(parent.asleep());
    EXPECT_EQ(tk::Requester::current(), nullptr);
}

TEST(Requester, WithoutAWindowAndClosedByItsCloseGadget) {
    tk::Requester requester(nullptr, "Title",
                            "body \x1b"
                            "b not bold",
                            "OK");
    tk::Toolkit::scheduleInput([&] { EXPECT_TRUE(requester.window().requestClose()); });
    toolkit_test::CloseGuard guard(requester.window());
    requester.run();
    EXPECT_EQ(requester.body().shownText(),
              "body \x1b"
              "b not bold");
    EXPECT_EQ(requester.button().label(), "OK");
}

TEST(Requester, EmptyTitleStandsForTheApplicationsTitle) {
    tk::Application app;
    app.setTitle("Quillon");
    tk::Requester requester(nullptr, "", "Quillon", "OK");
    EXPECT_EQ(requester.window().title(), "Quillon");
}

}  // namespace
