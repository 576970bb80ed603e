#include "app/account_dialogs.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/user_pwd_dialog.h"
#include "data/user_select_dialog.h"
#include "tests/support/log_recorder.h"
#include "tests/toolkit/toolkit_test_support.h"
#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/group.h"
#include "toolkit/list.h"
#include "toolkit/string_field.h"
#include "toolkit/text.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"

namespace {

using tk::Toolkit;

// The application with its open main window and the two dialogs, as start-up builds them.
class AccountDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        createAccountDialogs(app);
        main = &app.adopt(std::make_unique<tk::Window>());
        main->setTitle("Quillon");
        main->setRoot(std::make_unique<tk::Group>());
        main->open();
        setDialogsMainWindow(main);
    }
    void TearDown() override {
        setDialogsMainWindow(nullptr);
        Toolkit::clearScheduledInput();
    }

    // Scripted input: each step runs as the user's next action while the dialog is open.
    void script(std::function<void()> step) { Toolkit::scheduleInput(std::move(step)); }

    tk::Application app;
    tk::Window* main = nullptr;
    const UserSelectDialogParts& select = userSelectDialogParts();
    const UserPwdDialogParts& password = userPwdDialogParts();
};

TEST_F(AccountDialogs, BothOpenCentredOverTheMainWindowAndStayAboveIt) {
    main->qwidget()->setGeometry(60, 50, 760, 620);
    const struct {
        tk::Window* window;
        std::function<void()> run;
    } dialogs[] = {{select.window, [] { showUserList(nullptr, 0); }},
                   {password.window, [] { runUserPwdDlg(); }}};
    for (const auto& dialog : dialogs) {
        script([&] {
            const QWidget* shown = dialog.window->qwidget();
            ASSERT_NE(shown->windowHandle(), nullptr);
            EXPECT_EQ(shown->windowHandle()->transientParent(), main->qwidget()->windowHandle())
                << dialog.window->title();
            const QPoint offset =
                shown->frameGeometry().center() - main->qwidget()->frameGeometry().center();
            EXPECT_LE(offset.manhattanLength(), 2) << dialog.window->title();
            dialog.window->requestClose();
        });
        toolkit_test::CloseGuard guard(*dialog.window);
        dialog.run();
    }
}

class UserSelection : public AccountDialogs {
protected:
    const char* names[2] = {"alice", "bob"};
};

TEST_F(UserSelection, ShowsTheNamesInOrderAndReturnsThePickedOne) {
    bool mainSlept = false;
    script([&] {
        mainSlept = main->asleep();
        EXPECT_EQ(select.list->entry(0), names[0]);
        EXPECT_EQ(select.list->entry(1), names[1]);
        select.list->click(1);
    });
    script([&] {
        EXPECT_TRUE(select.window->renderToPng(toolkit_test::outputPath("select_dialog.png")));
        select.window->requestClose();
    });
    toolkit_test::CloseGuard guard(*select.window);
    showUserList(names, 2);
    EXPECT_FALSE(select.window->isOpen());
    EXPECT_TRUE(mainSlept);
    EXPECT_FALSE(main->asleep());
    EXPECT_EQ(getSelectedUser(), names[1]) << "the name given, not a copy";
}

TEST_F(UserSelection, ClosingAtOnceReturnsNothing) {
    script([&] { select.window->requestClose(); });
    toolkit_test::CloseGuard guard(*select.window);
    showUserList(names, 2);
    EXPECT_EQ(getSelectedUser(), nullptr);
}

TEST_F(UserSelection, ListIsRefilledWithNothingSelectedOnEveryUse) {
    script([&] { select.list->click(0); });
    script([&] { select.window->requestClose(); });
    showUserList(names, 2);
    ASSERT_EQ(getSelectedUser(), names[0]);

    const char* others[1] = {"carol"};
    script([&] {
        EXPECT_EQ(select.list->entryCount(), 1u);
        EXPECT_EQ(select.list->active(), -1);
        select.window->requestClose();
    });
    toolkit_test::CloseGuard guard(*select.window);
    showUserList(others, 1);
    EXPECT_EQ(getSelectedUser(), nullptr);
}

TEST_F(UserSelection, DoubleClickOnAnEntryClosesAndReturnsIt) {
    script([&] { select.list->doubleClick(1); });
    toolkit_test::CloseGuard guard(*select.window);
    showUserList(names, 2);
    EXPECT_EQ(getSelectedUser(), names[1]);
}

TEST_F(UserSelection, CursorKeyAndReturnPickWithoutThePointer) {
    script([&] {
        EXPECT_EQ(select.window->activeObject(), select.list);
        select.list->pressCursorDown();
    });
    script([&] { select.list->pressReturn(); });
    toolkit_test::CloseGuard guard(*select.window);
    showUserList(names, 2);
    EXPECT_EQ(getSelectedUser(), names[0]);
}

TEST_F(UserSelection, EmptyStoreOpensAnEmptyList) {
    script([&] {
        EXPECT_EQ(select.list->entryCount(), 0u);
        select.list->pressReturn();
        select.window->requestClose();
    });
    toolkit_test::CloseGuard guard(*select.window);
    showUserList(nullptr, 0);
    EXPECT_EQ(getSelectedUser(), nullptr);
}

TEST_F(UserSelection, ReturnCodesArrivingMeanwhileAreDropped) {
    script([&] {
        app.pushReturnCode(8);
        select.window->requestClose();
    });
    toolkit_test::CloseGuard guard(*select.window);
    showUserList(names, 2);
    EXPECT_EQ(app.processInput().returnCode, 0);
}

using UserPassword = AccountDialogs;

TEST_F(UserPassword, GivenNameIsFixedAndGreyed) {
    prepareUserPwdDlg("carol");
    EXPECT_EQ(password.userName->contents(), "carol");
    EXPECT_TRUE(password.userName->disabled());
    script([&] {
        EXPECT_TRUE(main->asleep());
        EXPECT_FALSE(password.userName->type("x")) << "a greyed field takes no typing";
        password.password->type("secret");
        EXPECT_TRUE(password.window->renderToPng(toolkit_test::outputPath("password_dialog.png")));
        password.ok->click();
    });
    toolkit_test::CloseGuard guard(*password.window);
    runUserPwdDlg();
    EXPECT_FALSE(main->asleep());
    EXPECT_STREQ(getDlgUserName(), "carol");
    EXPECT_STREQ(getDlgPassword(), "secret");
}

TEST_F(UserPassword, ReturnMovesFromNameToPasswordAndThenCloses) {
    prepareUserPwdDlg("carol");
    prepareUserPwdDlg("");
    EXPECT_EQ(password.userName->contents(), "");
    EXPECT_FALSE(password.userName->disabled());
    script([&] {
        EXPECT_EQ(password.window->activeObject(), password.userName);
        password.userName->type("dave@example.com");
        password.userName->pressReturn();
    });
    script([&] {
        EXPECT_TRUE(password.window->isOpen()) << "Return in the name only moves on";
        EXPECT_EQ(password.window->activeObject(), password.password);
        password.password->type("p\xe4ss w\xf6rd");
        password.password->pressReturn();
    });
    toolkit_test::CloseGuard guard(*password.window);
    runUserPwdDlg();
    EXPECT_FALSE(password.window->isOpen());
    EXPECT_STREQ(getDlgUserName(), "dave@example.com");
    EXPECT_STREQ(getDlgPassword(), "p\xe4ss w\xf6rd") << "in the system character set";
}

TEST_F(UserPassword, ReturnOnTheButtonIsOK) {
    prepareUserPwdDlg("carol");
    script([&] {
        password.password->type("secret");
        password.window->setActiveObject(password.ok);
        QTest::keyClick(password.window->qwidget()->windowHandle(), Qt::Key_Return);
    });
    toolkit_test::CloseGuard guard(*password.window);
    runUserPwdDlg();
    EXPECT_FALSE(password.window->isOpen());
    EXPECT_STREQ(getDlgPassword(), "secret");
}

TEST_F(UserPassword, FieldsKeepTheirContentsBetweenUses) {
    prepareUserPwdDlg("");
    {
        script([&] {
            password.userName->type("erin");
            password.password->type("hunter2");
            password.window->requestClose();
        });
        toolkit_test::CloseGuard guard(*password.window);
        runUserPwdDlg();
    }
    EXPECT_STREQ(getDlgPassword(), "hunter2");

    prepareUserPwdDlg("");
    script([&] {
        EXPECT_EQ(password.password->contents(), "hunter2");
        EXPECT_TRUE(password.password->secret());
        password.window->requestClose();
    });
    toolkit_test::CloseGuard guard(*password.window);
    runUserPwdDlg();
    EXPECT_STREQ(getDlgUserName(), "") << "an empty name clears the user-name field";
    EXPECT_STREQ(getDlgPassword(), "hunter2");
}

TEST_F(UserPassword, WindowAsWritten) {
    EXPECT_EQ(password.window->title(), "Enter user name and password");
    EXPECT_EQ(tk::identifierText(password.window->identifier()), "PWDG");
    EXPECT_EQ(select.window->title(), "Select a user");
    EXPECT_EQ(tk::identifierText(select.window->identifier()), "SLDG");
    EXPECT_FALSE(password.window->isOpen());
    EXPECT_FALSE(select.window->isOpen());
    EXPECT_EQ(password.userName->help(),
              "Enter your user name (E-Mail or @... but without leading @).");
    EXPECT_EQ(password.password->help(), "Enter your password here.");
    EXPECT_EQ(password.ok->label(), "OK");
    EXPECT_EQ(password.window->width(), 250);

    // Name row, password row, OK button; each row a label and then its field.
    ASSERT_NE(password.window->root(), nullptr);
    const std::vector<tk::Widget*> rows = password.window->root()->children();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2], password.ok);
    const struct {
        const char* label;
        tk::StringField* field;
    } expected[] = {{"Username", password.userName}, {"Password", password.password}};
    for (std::size_t i = 0; i < 2; ++i) {
        const tk::Group* row = expected[i].field->parentGroup();
        ASSERT_EQ(row, rows[i]) << expected[i].label;
        const std::vector<tk::Widget*> parts = row->children();
        ASSERT_EQ(parts.size(), 2u) << expected[i].label;
        EXPECT_EQ(parts[1], expected[i].field);
        EXPECT_EQ(static_cast<const tk::Text*>(parts[0])->contents(), expected[i].label);
    }
}

TEST_F(UserPassword, ReturnCodesArrivingMeanwhileAreLoggedAndDropped) {
    LogRecorder log(LogRecorder::Scope::EveryLine);
    script([&] { app.pushReturnCode(8); });
    script([&] { password.window->requestClose(); });
    toolkit_test::CloseGuard guard(*password.window);
    runUserPwdDlg();
    EXPECT_TRUE(log.wroteQuietly("Main: Message received (8)"));
    EXPECT_EQ(app.processInput().returnCode, 0);
}

TEST(AccountDialogsGone, FunctionsReturnNothingWhenTheDialogsWereDisposedOf) {
    {
        tk::Application app;
        createAccountDialogs(app);
    }
    EXPECT_EQ(userSelectDialogParts().window, nullptr);
    const char* names[] = {"alice"};
    showUserList(names, 1);
    EXPECT_EQ(getSelectedUser(), nullptr);
    prepareUserPwdDlg("x");
    runUserPwdDlg();
    EXPECT_STREQ(getDlgUserName(), "");
}

}  // namespace
