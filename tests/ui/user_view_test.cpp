/*
 * Tests the profile view shown above a user's timeline: a group whose first child is a row with
 * the picture between two spacers, and whose second child is a two-column list of seven title and
 * value rows. The helpers reach these parts by child position, so they depend on that layout.
 * answerProfileWith replaces the service's profile answer with a JSON body, which lets tests drop
 * fields. The last test calls the entry functions that fill those rows directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/ui/timeline_fixture.h"
#include "toolkit/spacer.h"
#include "toolkit/two_column_list.h"
#include "ui/timeline_selection.h"
#include "ui/user_view.h"

namespace fs = std::filesystem;

namespace {

class UserViewTest : public TimelineTest {
protected:
    void SetUp() override {
        TimelineTest::SetUp();
        if (!HasFatalFailure()) {
            useWorldFile(VIEWS_WORLD);
        }
    }

    // The list of the user view shown now, or nullptr.
    tk::TwoColumnList* profileList() const {
        // The list is the view's second child; the cast relies on that layout.
        tk::Group* view = userView();
        return view != nullptr ? static_cast<tk::TwoColumnList*>(view->children().at(1)) : nullptr;
    }

    tk::Picture* profilePicture() const {
        // Needs a shown user view; the picture is the middle child of the first row's three.
        auto* row = static_cast<tk::Group*>(userView()->children().at(0));
        return static_cast<tk::Picture*>(row->children().at(1));
    }

    // Column 0 holds the title and column 1 the value of row r.
    std::string row(int r, int column) const { return profileList()->cell(r, column); }

    // Answers the next profile request with `user` instead of the world's record.
    void answerProfileWith(const std::string& user) {
        SimFault fault;
        fault.kind = "status";
        // Status 200 with a body makes the simulated service answer with this body rather than
        // fail.
        fault.status = 200;
        fault.path = "/1.1/users/show.json";
        fault.body = user;
        fault.contentType = "application/json; charset=utf-8";
        ASSERT_TRUE(sim().injectFault(fault));
    }
};

TEST_F(UserViewTest, ShowsThePictureCentredAboveTheProfile) {
    ASSERT_TRUE(load(kTimelineUser, kFirstPage, "bob"));
    ASSERT_NE(userView(), nullptr);
    // The user view comes first in the content, before the tweet views.
    EXPECT_EQ(content->children().front(), userView());

    tk::TwoColumnList* list = profileList();
    // The identifier is checked both as a number and through identifierText.
    EXPECT_EQ(list->identifier(), 0x4E4C3031u);
    EXPECT_EQ(tk::identifierText(list->identifier()), "NL01");
    EXPECT_TRUE(list->centred());
    EXPECT_TRUE(list->inCycleChain());
    EXPECT_EQ(list->help(),
              "The nice multicolumn\ndraggable list\nwith char selection\npossibility :)");
    const std::pair<const char*, const char*> rows[] = {
        {"User name", "Bob"}, {"Screen Name", "bob"}, {"Descpription", "About Bob"},
        {"URL", nullptr},     {"Followers", "1234"},  {"Location", "Bergen"},
        {"Friends", nullptr},
    };
    ASSERT_EQ(list->rowCount(), 7);
    for (int r = 0; r < 7; ++r) {
        EXPECT_EQ(row(r, 0), rows[r].first) << r;
        if (rows[r].second != nullptr) {
            EXPECT_EQ(row(r, 1), rows[r].second) << r;
        } else {
            // Rows without a fixed expectation are checked only for holding some text.
            EXPECT_FALSE(row(r, 1).empty());
        }
    }

    // The full-size variant of the first tweet's profile picture, between two spacers.
    auto* pictureRow = static_cast<tk::Group*>(userView()->children().at(0));
    ASSERT_EQ(pictureRow->childCount(), 3u);
    EXPECT_EQ(pictureRow->orientation(), tk::Orientation::Horizontal);
    tk::Picture* picture = profilePicture();
    EXPECT_TRUE(picture->showsImage());
    // The picture is not the "_normal" file that tweets use, it lies in the cache dir, and it is
    // wider than 48 pixels.
    EXPECT_EQ(picture->file().find("_normal"), std::string::npos) << picture->file();
    EXPECT_EQ(picture->file().rfind(cacheDir, 0), 0u);
    EXPECT_GT(picture->imageWidth(), 48);
}

TEST_F(UserViewTest, AnEmptyValueShowsABlank) {
    ASSERT_TRUE(load(kTimelineUser, kFirstPage, "emptyplace"));
    EXPECT_EQ(row(5, 0), "Location");
    // An empty value shows a single space.
    EXPECT_EQ(row(5, 1), " ");
}

TEST_F(UserViewTest, AProfileWithoutCountsShowsMinusOne) {
    // The answer has a name with an entity and no counts, description, URL or location.
    answerProfileWith(R"({"id":1001,"id_str":"1001","name":"Bob &amp; Co","screen_name":"bob"})");
    ASSERT_TRUE(load(kTimelineUser, kFirstPage, "bob"));
    EXPECT_EQ(row(0, 1), "Bob & Co");
    // Rows 4 and 6 are Followers and Friends; their missing counts show as -1.
    EXPECT_EQ(row(4, 1), "-1");
    EXPECT_EQ(row(6, 1), "-1");
    // Absent texts.
    EXPECT_EQ(row(2, 1), "unknown");
    EXPECT_EQ(row(3, 1), "unknown");
    EXPECT_EQ(row(5, 1), "unknown");
}

TEST_F(UserViewTest, WithoutANameThereIsNoUserViewButTheTweetsAreShown) {
    answerProfileWith(R"({"id":1001,"id_str":"1001","screen_name":"bob"})");
    ASSERT_TRUE(load(kTimelineUser, kFirstPage, "bob"));
    // Without a name no user view is built, yet the tweets still load, and the content then holds
    // only tweet views.
    EXPECT_EQ(userView(), nullptr);
    EXPECT_FALSE(tweetViews().empty());
    EXPECT_EQ(content->childCount(), tweetViews().size());
}

TEST_F(UserViewTest, HomeAfterAUserShowsNoUserView) {
    ASSERT_TRUE(load(kTimelineUser, kFirstPage, "bob"));
    ASSERT_NE(userView(), nullptr);
    ASSERT_TRUE(load(kTimelineHome));
    // Loading another timeline removes the user view.
    EXPECT_EQ(userView(), nullptr);
    EXPECT_EQ(content->childCount(), tweetViews().size());
}

TEST_F(UserViewTest, APictureThatCannotBeFetchedLeavesTheViewWithoutIt) {
    SimFault fault;
    fault.kind = "status";
    fault.status = 404;
    fault.path = "/profile_images/*";
    // The 404 covers every profile picture fetched during this load.
    fault.count = 100;
    ASSERT_TRUE(sim().injectFault(fault));
    ASSERT_TRUE(load(kTimelineUser, kFirstPage, "bob"));
    ASSERT_NE(userView(), nullptr);
    // The view stays with its rows even though its picture shows no image, and the lamp stays Ok.
    EXPECT_FALSE(profilePicture()->showsImage());
    EXPECT_EQ(row(1, 1), "bob");
    EXPECT_EQ(lampState(), tk::Lamp::State::Ok);
}

TEST_F(UserViewTest, EntriesShowUnknownABlankOrTheConvertedValue) {
    struct Case {
        const char* value;
        bool present;
        const char* shown;
    };
    for (const Case& c : {Case{nullptr, false, "unknown"}, Case{"", true, " "},
                          Case{"Fish &amp; chips", true, "Fish & chips"},
                          Case{"M\xc3\xbcnchen", true, "M\xfcnchen"}}) {
        // addToEntries returns whether a value was present: a missing value shows "unknown", an
        // empty one a single space, entities are decoded, and UTF-8 "ü" becomes the single byte
        // \xfc.
        EXPECT_EQ(addToEntries("Title", c.value, 3), c.present);
        EXPECT_STREQ(userEntryTitle(3), "Title");
        EXPECT_STREQ(userEntryValue(3), c.shown) << (c.value != nullptr ? c.value : "(none)");
    }
    // Index 8 is refused.
    EXPECT_FALSE(addToEntries("Title", "x", 8));
}

}  // namespace
