#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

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

TEST(Requester, DialogOfItsParentThatTakesReturnAndWrapsALongBody) {
    tk::Window parent;
    parent.setRoot(std::make_unique<tk::Group>());
    parent.qwidget()->setGeometry(40, 40, 900, 700);
    parent.open();
    std::string body;
    for (int i = 0; i < 40; ++i) {
        body += "word" + std::to_string(i) + " ";
    }
    tk::Requester requester(&parent, "Quillon", body, "OK");
    tk::Toolkit::scheduleInput([&] {
        QWidget* shown = requester.window().qwidget();
        EXPECT_EQ(shown->windowHandle()->transientParent(), parent.qwidget()->windowHandle());
        const QPoint offset =
            shown->frameGeometry().center() - parent.qwidget()->frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 2);
        const QWidget* text = requester.body().qwidget();
        EXPECT_LT(text->width(), parent.qwidget()->width());
        EXPECT_GT(text->height(), 2 * text->fontMetrics().lineSpacing()) << "wrapped";
        EXPECT_TRUE(shown->windowHandle() != nullptr);
        QTest::keyClick(shown->windowHandle(), Qt::Key_Return);
    });
    toolkit_test::CloseGuard guard(requester.window());
    requester.run();
    EXPECT_FALSE(requester.window().isOpen());
}

TEST(Requester, EmptyTitleStandsForTheApplicationsTitle) {
    tk::Application app;
    app.setTitle("Quillon");
    tk::Requester requester(nullptr, "", "Quillon", "OK");
    EXPECT_EQ(requester.window().title(), "Quillon");
}

TEST(Requester, SeveralButtonsTellWhichWasPressedAndReturnPressesTheFirst) {
    tk::Window parent;
    parent.setRoot(std::make_unique<tk::Group>());
    parent.open();
    const std::vector<std::string> labels = {"Delete", "Cancel"};
    const struct {
        const char* how;
        std::function<void(tk::Requester&)> answer;
        int choice;
    } cases[] = {
        {"Return",
         [](tk::Requester& r) {
             QTest::keyClick(r.window().qwidget()->windowHandle(), Qt::Key_Return);
         },
         0},
        {"the second button", [](tk::Requester& r) { EXPECT_TRUE(r.button(1).click()); }, 1},
        {"the first button", [](tk::Requester& r) { EXPECT_TRUE(r.button(0).click()); }, 0},
        {"the close gadget", [](tk::Requester& r) { EXPECT_TRUE(r.window().requestClose()); }, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        tk::Requester requester(&parent, "Quillon", "Delete this tweet?", labels);
        ASSERT_EQ(requester.buttonCount(), 2u);
        EXPECT_EQ(requester.button(1).label(), "Cancel");
        tk::Toolkit::scheduleInput([&] {
            ASSERT_EQ(tk::Requester::current(), &requester);
            c.answer(requester);
        });
        toolkit_test::CloseGuard guard(requester.window());
        EXPECT_EQ(requester.run(), c.choice);
        EXPECT_FALSE(parent.asleep());
    }
}

}  // namespace
