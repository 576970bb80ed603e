#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/user_container.h"
#include "tests/support/log_recorder.h"
#include "tests/support/scripted_select_dialog.h"

namespace {

class SelectUserDlgTest : public ::testing::Test {
protected:
    void SetUp() override { scripted_select_dialog::reset(); }
    void TearDown() override { scripted_select_dialog::reset(); }

    UserContainer users;
};

using Lists = std::vector<std::vector<std::string>>;

TEST_F(SelectUserDlgTest, ReturnsTheStoredNameThatWasPicked) {
    users.storeUser("bob", "k2", "s2");
    users.storeUser("alice", "k1", "s1");
    scripted_select_dialog::queueSelection("bob");
    LogRecorder log(LogRecorder::Scope::EveryLine);
    const char* chosen = users.selectUserDlg();
    ASSERT_NE(chosen, nullptr);
    EXPECT_STREQ(chosen, "bob");
    std::vector<const char*> names;
    users.getUsers(names);
    EXPECT_EQ(chosen, names[1]);  // the container's own text, not a copy
    EXPECT_EQ(scripted_select_dialog::shownLists(), (Lists{{"alice", "bob"}}));
    EXPECT_TRUE(log.wroteQuietly("UserContainer: selectUserDlg ()"));
    EXPECT_TRUE(log.wroteQuietly("UserContainer: Display dlg... (alice)"));
}

TEST_F(SelectUserDlgTest, ClosingWithoutChoiceReturnsNothing) {
    users.storeUser("alice", "k1", "s1");
    scripted_select_dialog::queueNoSelection();
    EXPECT_EQ(users.selectUserDlg(), nullptr);
    // With nothing queued the user closes the dialog at once.
    EXPECT_EQ(users.selectUserDlg(), nullptr);
    EXPECT_EQ(scripted_select_dialog::shownLists(), (Lists{{"alice"}, {"alice"}}));
}

TEST_F(SelectUserDlgTest, EmptyStoreShowsAnEmptyList) {
    scripted_select_dialog::queueSelection("alice");
    LogRecorder log(LogRecorder::Scope::EveryLine);
    EXPECT_EQ(users.selectUserDlg(), nullptr);
    EXPECT_EQ(scripted_select_dialog::shownLists(), (Lists{{}}));
    EXPECT_TRUE(log.wrote("UserContainer: Display dlg... ()"));
}

}  // namespace
