/*
 * Tests how each tweet view of a timeline is built: the name line and its cut to a byte length,
 * the framed group with the date as its title over a background picture, which buttons show for
 * the author and the account, the screen-reader texts, the read-only text area, the photo row and
 * pictures from the cache. SetUp only selects the views world, so each test can set the charset,
 * the shell or faults before its own load. Views are found by their text through the shared
 * fixture helpers, and pictures come through the simulated service, where injected faults make
 * them fail.
 */
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "connection/page_functions.h"
#include "tests/support/scoped_environment.h"
#include "tests/toolkit/toolkit_test_support.h"
#include "tests/ui/timeline_fixture.h"
#include "toolkit/spacer.h"
#include "ui/timeline_selection.h"
#include "ui/timeline_view.h"
#include "ui/tweet_view_name.h"

namespace fs = std::filesystem;

namespace {

// A world of names at the cut lengths, retweets, the account's own tweet, photos, line
// feeds and mixed scripts (tests/ui/worlds/views.json).
class TweetViewTest : public TimelineTest {
protected:
    // Nothing is loaded here, so each test loads its own timeline after its own settings.
    void SetUp() override {
        TimelineTest::SetUp();
        if (!HasFatalFailure()) {
            useWorldFile(VIEWS_WORLD);
        }
    }
};

TEST_F(TweetViewTest, NameLinesNameTheAuthorOrBothPeopleOfARetweet) {
    struct Case {
        const char* nameLine;
        const char* text;  // the view to look at
    };
    // The charset variable is set for the test's scope; while it is UTF-8, cuts count bytes and
    // never split a multi-byte letter.
    ScopedEnvironmentVariable utf8("Charset", "UTF-8");
    ASSERT_TRUE(load(kTimelineHome));
    int retweetsOfBob = 0;
    // The retweeted original shows three times, and each of its name lines must take one of the
    // three forms; exactly two of them are retweets.
    for (tk::Group* view : tweetViews()) {
        const TweetParts p = parts(*view);
        if (shownText(*p.text) == "Original by Bob, retweeted by Ann") {
            const std::string name = p.nameLine->contents();
            EXPECT_TRUE(name == "Bob" || name == "Ann retweeted Bob" ||
                        name == "Twenty By... retweeted Bob")
                << name;
            // The bool adds 1 for every name line other than the author's plain name.
            retweetsOfBob += name != "Bob";
        }
    }
    EXPECT_EQ(retweetsOfBob, 2);
    for (const Case& c : {
             // The 31-byte name keeps 26 bytes plus the dots, just as cutToLength gives at a limit
             // of 30; the 30-byte name is kept whole.
             Case{"Thirty Byte Name Exactly Here!", "Thirty bytes of name"},
             Case{"Thirty-One Byte Name Exact...", "Thirty-one bytes of name"},
             Case{"Thirteen Byte retweeted Seventeen By...", "Original by a long-named Bob"},
             Case{"نوح \u200dZéro & Co 😀", "zero"},
         }) {
        bool found = false;
        for (tk::Group* view : tweetViews()) {
            const TweetParts p = parts(*view);
            // A view must match both the text and the name line, which tells a long-named retweet
            // apart from other views of the same text.
            if (shownText(*p.text).find(c.text) != std::string::npos &&
                p.nameLine->contents() == c.nameLine) {
                found = true;
                EXPECT_TRUE(p.nameLine->bold());
                EXPECT_EQ(p.nameLine->shownText(), c.nameLine);
            }
        }
        EXPECT_TRUE(found) << c.nameLine;
    }
}

TEST_F(TweetViewTest, CutKeepsShortTextsAndEndsLongOnesWithDots) {
    struct Case {
        const char* text;
        std::size_t limit;
        const char* cut;
    };
    ScopedEnvironmentVariable utf8("Charset", "UTF-8");
    for (const Case& c : {
             Case{"Thirteen Byte", 13, "Thirteen Byte"},
             Case{"Fourteen Bytes", 13, "Fourteen ..."},
             Case{"Sixteen Byte Boo", 16, "Sixteen Byte Boo"},
             Case{"", 30, ""},
             // Ø is two bytes that the cut at 9 would split: the whole letter goes.
             Case{"Ann \u00d8deg\u00e5rd Bergen", 13, "Ann \u00d8deg..."},
             Case{"Ann Odeg\u00d8rd Bergen", 13, "Ann Odeg..."},
             Case{"\U0001F332\U0001F332\U0001F332\U0001F332", 13, "\U0001F332\U0001F332..."},
         }) {
        // A text no longer than the limit is kept; a longer one keeps its first limit minus four
        // bytes and gains three dots. "Fourteen Bytes" at 13 keeps the 9 bytes "Fourteen " and
        // becomes "Fourteen ...". A letter that would straddle the cut is dropped whole, so
        // four-byte emoji keep two, which is 8 bytes.
        EXPECT_EQ(cutToLength(c.text, c.limit), c.cut) << c.text;
    }
    // In a one-byte character set every byte is a character.
    ScopedEnvironmentVariable latin1("Charset", "ISO-8859-1");
    // With one byte per character nothing is dropped as a letter part: the first 9 bytes stay,
    // \xe5 included.
    EXPECT_EQ(cutToLength("Ann \xd8\x64\x65g\xe5rd Bergen", 13), "Ann \xd8\x64\x65g\xe5...");
}

TEST_F(TweetViewTest, FrameShowsTheDateAsReceivedOverTheTweetBackground) {
    // A copy of the world's picture in the work dir becomes the tweet background, and setShell
    // applies the filled settings before the load.
    const std::string background = workDir + "/tweet.jpg";
    fs::copy_file(std::string(VIEWS_WORLD_DIR) + "/tweet.png", background);
    filled.settings.tweetBackground = background;
    setShell(filled);
    ASSERT_TRUE(load(kTimelineHome));
    for (tk::Group* view : tweetViews()) {
        // Every view is a framed group with that picture as its background.
        EXPECT_EQ(view->frame(), tk::Frame::Group);
        EXPECT_EQ(view->background(), background);
        EXPECT_TRUE(view->showsBackgroundPicture());
    }
    const std::vector<tk::Group*> views = tweetViews();
    for (std::size_t i = 0; i < views.size(); ++i) {
        // View i is titled with the date string of the page's i-th tweet, just as it was received.
        EXPECT_EQ(views[i]->frameTitle(), getTweetDate(static_cast<std::uint32_t>(i)));
    }
    EXPECT_EQ(views.front()->frameTitle().size(),
              std::string("Wed Oct 10 20:19:24 +0000 2018").size());
}

TEST_F(TweetViewTest, ButtonsFollowWhoWroteTheTweetAndWhatTheAccountDid) {
    struct Case {
        const char* text;
        const char* name;
        bool retweetHidden;
        bool followHidden;
        bool followDisabled;
        bool unfollowHidden;
    };
    for (const Case& c : {
             // The account's own tweet: Follow greyed, Unfollow hidden.
             Case{"My own words", "Ann", false, false, true, true},
             // Bob, whom ann follows.
             Case{"Three", "Bob", false, true, false, false},
             // Ann has retweeted it.
             Case{"Original by Bob, retweeted by Ann", "Bob", true, true, false, false},
         }) {
        const TweetParts p = homeView(c.text, c.name);
        ASSERT_NE(p.buttons, nullptr);
        SCOPED_TRACE(c.text);
        // Every view holds all nine buttons in this order; a state shows by hiding buttons, never
        // by leaving them out.
        EXPECT_EQ(p.buttons->buttonIds(),
                  (std::vector<int>{kReplyButton, kRetweetButton, kUndoRetweetButton, kLikeButton,
                                    kUnlikeButton, kFollowButton, kUnfollowButton, kInfoButton,
                                    kDeleteButton}));
        // Retweet and Undo retweet are exclusive: exactly one of the pair is hidden.
        EXPECT_EQ(p.buttons->buttonHidden(kUndoRetweetButton), !c.retweetHidden);
        EXPECT_EQ(p.buttons->buttonHidden(kRetweetButton), c.retweetHidden);
        EXPECT_EQ(p.buttons->buttonHidden(kFollowButton), c.followHidden);
        EXPECT_EQ(p.buttons->buttonDisabled(kFollowButton), c.followDisabled);
        EXPECT_EQ(p.buttons->buttonHidden(kUnfollowButton), c.unfollowHidden);
        EXPECT_FALSE(p.buttons->buttonHidden(kInfoButton));
        // Only the counts beside Retweet and Like have labels (tweet_actions_test.cpp).
        for (int id : {kReplyButton, kFollowButton, kUnfollowButton, kInfoButton, kDeleteButton}) {
            EXPECT_EQ(p.buttons->buttonLabel(id), "");
            // These buttons show only an image and carry no label.
            EXPECT_TRUE(p.buttons->buttonShowsImage(id));
        }
    }
    const TweetParts any = homeView("Three");
    // The help texts do not depend on the tweet, so checking one view is enough.
    EXPECT_EQ(any.buttons->buttonHelp(kRetweetButton), "Retweet this tweet.");
    EXPECT_EQ(any.buttons->buttonHelp(kFollowButton), "Follow this user.");
    EXPECT_EQ(any.buttons->buttonHelp(kUnfollowButton), "Unfollow this user.");
    EXPECT_EQ(any.buttons->buttonHelp(kInfoButton),
              "Show more infos about this user and all his/her tweets.");
    EXPECT_EQ(any.buttons->buttonHelp(kReplyButton), "Reply to this tweet.");
    EXPECT_EQ(any.buttons->buttonHelp(kUndoRetweetButton), "Undo your retweet of this tweet.");
    EXPECT_EQ(any.buttons->buttonHelp(kLikeButton), "Like this tweet.");
    EXPECT_EQ(any.buttons->buttonHelp(kUnlikeButton), "Unlike this tweet.");
    EXPECT_EQ(any.buttons->buttonHelp(kDeleteButton), "Delete this tweet of yours.");
}

TEST_F(TweetViewTest, AScreenReaderReadsAuthorDateAndTextAndHearsWhatEachButtonDoes) {
    const TweetParts three = homeView("Three");
    ASSERT_NE(three.frame, nullptr);
    using toolkit_test::ReaderText;
    // The frame reads as the author's name, a comma and the frame title, followed by the text with
    // its line feeds.
    EXPECT_EQ(toolkit_test::readerTextOf(*three.frame),
              (ReaderText{"Bob, " + three.frame->frameTitle(), "Three\nline\nfeeds\nhere"}));
    // Each button is read as its name and its help; reply and the user actions name the author by
    // @ screen name.
    EXPECT_EQ(toolkit_test::readerTextsOfButtons(*three.buttons),
              (std::vector<ReaderText>{
                  {"Reply to @bob", "Reply to this tweet."},
                  {"Retweet", "Retweet this tweet."},
                  {"Undo retweet", "Undo your retweet of this tweet."},
                  {"Like", "Like this tweet."},
                  {"Unlike", "Unlike this tweet."},
                  {"Follow @bob", "Follow this user."},
                  {"Unfollow @bob", "Unfollow this user."},
                  {"About @bob", "Show more infos about this user and all his/her tweets."},
                  {"Delete", "Delete this tweet of yours."},
              }));
    const TweetParts two = homeView("Two photos here");
    ASSERT_EQ(two.photos.size(), 2u);
    // Photos are numbered from 1 when read out.
    EXPECT_EQ(toolkit_test::readerTextOf(*two.photos[1]),
              (ReaderText{"Photo 2", "Show the photo in the picture viewer."}));
}

TEST_F(TweetViewTest, TextAreaIsAReadOnlyEditorOfTheClassFiveRowsBeyondItsLineFeeds) {
    const TweetParts three = homeView("Three");
    ASSERT_NE(three.text, nullptr);
    processInput();
    // "Three\nline\nfeeds\nhere" has three line feeds, so 5 + 3 gives 8 rows; "My own words" has
    // none and gets 5.
    EXPECT_EQ(three.text->rows(), 8);
    EXPECT_EQ(shownText(*three.text), "Three\nline\nfeeds\nhere");
    EXPECT_TRUE(three.text->readOnly());
    EXPECT_TRUE(three.text->inCycleChain());
    EXPECT_TRUE(three.text->isSetUp());
    EXPECT_EQ(three.text->colourMap(), tk::kStandardPens);
    // Typing into the read-only area leaves the shown text as it was.
    three.text->type("x");
    EXPECT_EQ(shownText(*three.text), "Three\nline\nfeeds\nhere");

    const TweetParts plain = homeView("My own words");
    EXPECT_EQ(plain.text->rows(), 5);
}

TEST_F(TweetViewTest, PhotosStandSideBySideBeforeAOnePixelSpacer) {
    const TweetParts two = homeView("Two photos here");
    ASSERT_EQ(two.photos.size(), 2u);
    for (tk::Picture* photo : two.photos) {
        EXPECT_TRUE(photo->showsImage());
        // Each photo shows a thumbnail file from the cache dir whose name starts with "thumb_",
        // and the two files differ.
        EXPECT_EQ(photo->file().rfind(cacheDir + "thumb_", 0), 0u) << photo->file();
    }
    EXPECT_NE(two.photos[0]->file(), two.photos[1]->file());
    // The cast assumes the last child of the photo row is a spacer, which has a fixed height of 1.
    EXPECT_EQ(static_cast<tk::Spacer*>(two.photoRow.back())->fixedHeight(), 1);
    // The two sit in one row, left to right.
    processInput();
    // Positions are only valid after processInput has let the layout run.
    EXPECT_LT(two.photos[0]->qwidget()->x(), two.photos[1]->qwidget()->x());
    // The spacer after the photos takes the free width: they stand at the left.
    const TweetParts one = homeView("One photo only");
    ASSERT_EQ(one.photos.size(), 1u);
    // The first photo's left edge sits within 20 pixels of the frame's left edge, so the photos
    // have not been spread out.
    EXPECT_LT(one.photos[0]->qwidget()->mapTo(one.frame->qwidget(), QPoint(0, 0)).x(), 20);

    const TweetParts none = homeView("My own words");
    // Without photos the row holds only the spacer.
    ASSERT_EQ(none.photoRow.size(), 1u);
    EXPECT_EQ(static_cast<tk::Spacer*>(none.photoRow.back())->fixedHeight(), 1);
}

TEST_F(TweetViewTest, AuthorPictureComesFromTheCache) {
    const TweetParts p = homeView("Three");
    ASSERT_NE(p.authorPicture, nullptr);
    // The author picture's file lies in the cache dir and exists on disk.
    EXPECT_EQ(p.authorPicture->file().rfind(cacheDir, 0), 0u);
    EXPECT_TRUE(fs::exists(p.authorPicture->file()));
    EXPECT_TRUE(p.authorPicture->showsImage());

    // The next load of the same page finds every picture cached.
    sim().clearLog();
    ASSERT_TRUE(loadTimeLine(kSamePage));
    // The reload finds every picture in the cache, so it sends no picture requests.
    EXPECT_TRUE(pictureRequests().empty());
}

TEST_F(TweetViewTest, PicturesThatCannotBeFetchedLeaveTheirPlaceEmpty) {
    SimFault fault;
    fault.kind = "status";
    fault.status = 404;
    fault.path = "/profile_images/*";
    // A count of 1000 covers every picture on the page; the same fault struct is then injected a
    // second time for the media path.
    fault.count = 1000;
    ASSERT_TRUE(sim().injectFault(fault));
    fault.path = "/media/*";
    ASSERT_TRUE(sim().injectFault(fault));

    ASSERT_TRUE(load(kTimelineHome));
    // Failed pictures do not turn the lamp to Error; the page still loads as Ok.
    EXPECT_EQ(lampState(), tk::Lamp::State::Ok);
    const TweetParts p = homeView("Two photos here");
    EXPECT_FALSE(p.authorPicture->showsImage());
    ASSERT_EQ(p.photos.size(), 2u);
    EXPECT_FALSE(p.photos[0]->showsImage());
    // The image error is shown to the user with its status.
    EXPECT_TRUE(log.showedUser("ApiClient::getImage: Error loading image (404)"));
    renderWindow("timeline-pictures-missing");
}

}  // namespace
