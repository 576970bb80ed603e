// The window with pages of the demo world, written to PNG files for a person to look at.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/png_check.h"
#include "tests/support/scoped_environment.h"
#include "tests/toolkit/toolkit_test_support.h"
#include "tests/ui/timeline_fixture.h"
#include "ui/timeline_selection.h"

namespace {

class DemoWindowTest : public TimelineTest {
protected:
    void SetUp() override {
        TimelineTest::SetUp();
        // A UTF-8 desktop: every script and emoji shows as it is.
        utf8 = std::make_unique<ScopedEnvironmentVariable>("Charset", "UTF-8");
        if (!HasFatalFailure()) {
            useWorldFile(DEMO_WORLD);
            filled.settings.tweetsPerPage = 60;
            setShell(filled);
        }
    }

    // Scrolls the view into the window and writes the window.
    void renderAround(tk::Group& view, const std::string& name) {
        area->scrollTo(view);
        const std::string path = renderWindow(name);
        EXPECT_TRUE(isPngFile(path));
        EXPECT_TRUE(view.renderToPng(toolkit_test::outputPath(name + "-view.png")));
    }

    void TearDown() override {
        TimelineTest::TearDown();
        utf8.reset();
    }

    std::unique_ptr<ScopedEnvironmentVariable> utf8;
};

TEST_F(DemoWindowTest, HomePageWithARetweetPhotosLinksAndMentions) {
    ASSERT_TRUE(load(kTimelineHome));
    renderWindow("demo-home-top");

    tk::Group* retweet = nullptr;
    tk::Group* photos = nullptr;
    tk::Group* linksAndMentions = nullptr;
    for (tk::Group* view : tweetViews()) {
        const TweetParts p = parts(*view);
        const std::string text = p.text->lineText(0);
        if (retweet == nullptr && p.nameLine->contents().find(" retweeted ") != std::string::npos) {
            retweet = view;
        }
        if (photos == nullptr && p.photos.size() >= 2) {
            photos = view;
        }
        if (linksAndMentions == nullptr && text.find('\x01') != std::string::npos &&
            text.find('@') != std::string::npos) {
            linksAndMentions = view;
        }
    }
    ASSERT_NE(retweet, nullptr);
    ASSERT_NE(photos, nullptr);
    ASSERT_NE(linksAndMentions, nullptr);
    renderAround(*retweet, "demo-home-retweet");
    renderAround(*photos, "demo-home-two-photos");
    renderAround(*linksAndMentions, "demo-home-links-and-mentions");
}

TEST_F(DemoWindowTest, UserPageWithTheUserView) {
    ASSERT_TRUE(load(kTimelineUser, kFirstPage, "chloe"));
    ASSERT_NE(userView(), nullptr);
    area->scrollToTop();
    renderWindow("demo-user-chloe");
}

}  // namespace
