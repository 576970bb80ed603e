#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "connection/page_functions.h"
#include "platform/desktop_programs.h"
#include "tests/support/scoped_environment.h"
#include "tests/ui/timeline_fixture.h"
#include "text/link_table.h"
#include "ui/handlers.h"
#include "ui/timeline_selection.h"

namespace fs = std::filesystem;

namespace {

class HandlersTest : public TimelineTest {
protected:
    void SetUp() override {
        TimelineTest::SetUp();
        if (!HasFatalFailure()) {
            useWorldFile(VIEWS_WORLD);
        }
    }

    bool follows(const std::string& follower, const std::string& followed) {
        const rapidjson::Document state = sim().worldState();
        for (const rapidjson::Value& pair : state["follows"].GetArray()) {
            if (follower == pair[0].GetString() && followed == pair[1].GetString()) {
                return true;
            }
        }
        return false;
    }
};

// The worked examples: a double-click, then the input pass in which posted actions run.
TEST_F(HandlersTest, DoubleClickOnAnAtNameShowsThatUser) {
    struct Case {
        const char* line;
        std::size_t position;
        const char* name;  // nullptr: nothing happens
        const char* sent;  // the name in the request
    };
    for (const Case& c : {
             Case{"hello @bob how are you", 7, "bob", "bob"},
             Case{"hello @bob how are you", 9, "bob", "bob"},
             Case{"hello @bob how are you", 0, nullptr, nullptr},
             Case{"hello @bob how are you", 6, nullptr, nullptr},
             // A name ends at the first byte a screen name cannot hold, and only a click
             // inside it names the user: not one on a word after it.
             Case{"hello @bob how are you", 19, nullptr, nullptr},
             Case{"see @ann: great", 6, "ann", "ann"},
             Case{"@bob, @chloe_2. and", 8, "chloe_2", "chloe_2"},
             Case{"thanks @bob,great", 14, nullptr, nullptr},
             Case{"no names and no links here", 10, nullptr, nullptr},
             Case{"@ alone", 1, nullptr, nullptr},
             Case{"end @frank", 99, "frank", "frank"},
         }) {
        SCOPED_TRACE(std::string(c.line) + " @ " + std::to_string(c.position));
        setTimelineKind(kTimelineHome);
        releaseSearchPhrase();
        sim().clearLog();
        TextDoubleClick(c.line, c.position);
        processInput();
        if (c.name == nullptr) {
            EXPECT_EQ(timelineKind(), kTimelineHome);
            EXPECT_TRUE(apiRequests().empty());
            continue;
        }
        EXPECT_EQ(timelineKind(), kTimelineUser);
        ASSERT_NE(searchPhrase(), nullptr);
        EXPECT_STREQ(searchPhrase(), c.name);
        if (c.sent == nullptr) {
            continue;
        }
        const std::vector<ReceivedRequest> requests = apiRequests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.front().path, "/1.1/users/show.json");
        EXPECT_EQ(requests.front().value("screen_name"), c.sent);
    }
}

TEST_F(HandlersTest, DoubleClickInsideALinkOpensItAndNextToItTriesTheTextAfterIt) {
    addDisplayLink("example.com/first", "https://t.example/first");
    const std::string line =
        "Links: \x01"
        "example.com/first\x01 and @ann";
    struct Case {
        std::size_t position;
        bool opens;
    };
    for (const Case& c :
         {Case{8, true}, Case{15, true}, Case{24, true}, Case{26, false}, Case{7, false}}) {
        SCOPED_TRACE(c.position);
        setTimelineKind(kTimelineHome);
        TextDoubleClick(line, c.position);
        processInput();
        const std::vector<std::string> opened = takeRecord(browserRecord, c.opens ? 10 : 0.5);
        if (c.opens) {
            EXPECT_EQ(opened, std::vector<std::string>{"https://t.example/first"});
            EXPECT_EQ(log.lastUserLine(), "TextDoubleClick: Starting browser... ()");
            EXPECT_EQ(lampState(), tk::Lamp::State::Ok);
        } else {
            EXPECT_TRUE(opened.empty());
        }
    }
}

// An address the page did not mark (a photo's or a video's t.co address stays plain text)
// opens as it is; the "@" name before it is not taken for it.
TEST_F(HandlersTest, DoubleClickOnAnUnmarkedAddressOpensIt) {
    struct Case {
        const char* line;
        std::size_t position;
        const char* opened;  // nullptr: no browser
    };
    for (const Case& c : {
             Case{"by @bob https://t.co/AbCdEfGh12", 20, "https://t.co/AbCdEfGh12"},
             Case{"by @bob https://t.co/AbCdEfGh12", 8, "https://t.co/AbCdEfGh12"},
             Case{"see http://t.co/x1. Next", 10, "http://t.co/x1"},
             Case{"marked \x01example.com/first\x01 https://t.co/Zz9 end", 32, "https://t.co/Zz9"},
             Case{"no t.co/address here @bob", 5, nullptr},
         }) {
        SCOPED_TRACE(std::string(c.line) + " @ " + std::to_string(c.position));
        setTimelineKind(kTimelineHome);
        sim().clearLog();
        TextDoubleClick(c.line, c.position);
        processInput();
        const std::vector<std::string> opened = takeRecord(browserRecord, c.opened ? 10 : 0.5);
        EXPECT_EQ(timelineKind(), kTimelineHome) << "no user is shown";
        EXPECT_TRUE(apiRequests().empty());
        if (c.opened != nullptr) {
            EXPECT_EQ(opened, std::vector<std::string>{c.opened});
            EXPECT_EQ(log.lastUserLine(), "TextDoubleClick: Starting browser... ()");
        } else {
            EXPECT_TRUE(opened.empty());
        }
    }
}

TEST_F(HandlersTest, InTheWindowAPhotosAddressOpensAndANameEndsAtItsComma) {
    useWorld(R"({"apps": [{"name": "Quillon", "consumer_key": "hCIzrsPyWRWZ6SDNcuJ",
                 "consumer_secret": "znm4EIbHyqJohjA2yWpyQi51RYv1UjFzEqxEYM7K"}],
       "users": [{"id": 2244994945, "screen_name": "ann", "name": "Ann"},
                 {"id": 1001, "screen_name": "bob", "name": "Bob"}],
       "follows": [["ann", "bob"]],
       "tokens": [{"user": "ann", "token": "2244994945-photostoken", "secret": "photossecret"}],
       "tweets": [{"id": 1100000000000000001, "user": "bob", "text": "Look, @ann, at this",
                   "media": [{"type": "photo", "width": 640, "height": 480}]}]})");
    const TweetParts p = homeView("Look");
    ASSERT_NE(p.text, nullptr);
    const std::string shown = shownText(*p.text);
    const std::size_t address = shown.find("https://t.co/");
    ASSERT_NE(address, std::string::npos) << shown;

    ASSERT_TRUE(doubleClickText(*p.text, "https://t.co/", 14));
    const std::vector<std::string> opened = takeRecord(browserRecord, 10);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], shown.substr(address, shown.find_first_of(" \n", address) - address));
    EXPECT_EQ(timelineKind(), kTimelineHome);

    sim().clearLog();
    ASSERT_TRUE(doubleClickText(*parts(*viewShowing("Look")).text, "ann,", 1));
    EXPECT_EQ(timelineKind(), kTimelineUser);
    EXPECT_STREQ(searchPhrase(), "ann");
    EXPECT_EQ(lastApiRequest().value("screen_name"), "ann");
}

TEST_F(HandlersTest, AnAddressIsHandedOnCutToTheHandlersLimit) {
    const std::string address = "https://long.example/" + std::string(300, 'a');
    addDisplayLink("long.example/aaa…", address);
    TextDoubleClick("see \x01long.example/aaa…\x01 now", 6);
    const std::vector<std::string> opened = takeRecord(browserRecord, 10);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], address.substr(0, 255 - 4));
}

TEST_F(HandlersTest, AProgramThatCannotBeStartedSaysSo) {
    const TweetParts p = homeView("Two photos here");
    ASSERT_EQ(p.photos.size(), 2u);

    filled.settings.viewerCommand = workDir + "/no such viewer";
    setShell(filled);
    ASSERT_TRUE(clickPicture(*p.photos[0]));
    EXPECT_EQ(log.lastShown(), "Cannot start the picture viewer");
    EXPECT_EQ(lampState(), tk::Lamp::State::Error);

    platform::setLinkProgram(workDir + "/no-such-browser");
    addDisplayLink("example.com/x", "https://example.com/x");
    lamp->setState(tk::Lamp::State::Ok);
    TextDoubleClick(
        "see \x01"
        "example.com/x\x01 now",
        6);
    EXPECT_EQ(log.lastShown(), "Cannot start the web browser");
    EXPECT_EQ(lampState(), tk::Lamp::State::Error);
}

TEST_F(HandlersTest, ALinkInTheWindowOpensInTheBrowser) {
    const TweetParts p = homeView("Links:");
    ASSERT_NE(p.text, nullptr);
    ASSERT_TRUE(doubleClickText(*p.text, "example.net", 3));
    const std::vector<std::string> opened = takeRecord(browserRecord, 10);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_STREQ(openLink("example.net/second", 18), opened[0].c_str());
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
}

TEST_F(HandlersTest, MixedScriptsBeforeALinkDoNotShiftIt) {
    ScopedEnvironmentVariable utf8("Charset", "UTF-8");
    const TweetParts p = homeView("widt");
    ASSERT_NE(p.text, nullptr);
    EXPECT_NE(shownText(*p.text).find("Café"), std::string::npos);
    ASSERT_TRUE(doubleClickText(*p.text, "example.org/unicode", 2));
    const std::vector<std::string> opened = takeRecord(browserRecord, 10);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u);

    // And the mention after it names bob.
    ASSERT_TRUE(doubleClickText(*parts(*viewShowing("widt")).text, "bob", 1));
    EXPECT_EQ(timelineKind(), kTimelineUser);
    EXPECT_STREQ(searchPhrase(), "bob");
    ASSERT_NE(userView(), nullptr);
}

TEST_F(HandlersTest, RetweetTurnsTheLampToOkOrError) {
    const TweetParts p = homeView("Three");
    ASSERT_TRUE(clickButton(*p.buttons, kRetweetButton));
    EXPECT_EQ(log.lastUserLine(), "Main: Retweet ok ()");
    EXPECT_EQ(lampState(), tk::Lamp::State::Ok);
    EXPECT_EQ(lastApiRequest().path.rfind("/1.1/statuses/retweet/", 0), 0u);
    // The view shows it at once: Undo retweet instead of Retweet.
    EXPECT_TRUE(p.buttons->buttonHidden(kRetweetButton));
    EXPECT_FALSE(p.buttons->buttonHidden(kUndoRetweetButton));

    // The second press takes the retweet back.
    ASSERT_TRUE(clickButton(*p.buttons, kUndoRetweetButton));
    EXPECT_EQ(log.lastUserLine(), "Main: Undo retweet ok ()");
    EXPECT_EQ(lampState(), tk::Lamp::State::Ok);
    EXPECT_FALSE(p.buttons->buttonHidden(kRetweetButton));
    EXPECT_EQ(lastApiRequest().path.rfind("/1.1/statuses/unretweet/", 0), 0u);

    SimFault fault;
    fault.kind = "html";
    fault.path = "/1.1/statuses/retweet/*";
    ASSERT_TRUE(sim().injectFault(fault));
    ASSERT_TRUE(clickButton(*homeView("Two photos").buttons, kRetweetButton));
    EXPECT_EQ(log.lastUserLine(), "Main: Retweet failed ()");
    EXPECT_EQ(lampState(), tk::Lamp::State::Error);
    // The next action works.
    ASSERT_TRUE(clickButton(*homeView("Two photos").buttons, kRetweetButton));
    EXPECT_EQ(lampState(), tk::Lamp::State::Ok);
}

TEST_F(HandlersTest, FollowAndUnfollowActOnTheAuthor) {
    const TweetParts bob = homeView("Three");
    ASSERT_TRUE(follows("ann", "bob"));
    ASSERT_TRUE(clickButton(*bob.buttons, kUnfollowButton));
    EXPECT_FALSE(follows("ann", "bob"));
    EXPECT_EQ(lampState(), tk::Lamp::State::Ok);
    // The view shows it at once.
    EXPECT_TRUE(bob.buttons->buttonHidden(kUnfollowButton));
    EXPECT_FALSE(bob.buttons->buttonHidden(kFollowButton));

    followHook("bob");
    EXPECT_TRUE(follows("ann", "bob"));
    EXPECT_EQ(lampState(), tk::Lamp::State::Ok);
    EXPECT_FALSE(bob.buttons->buttonHidden(kUnfollowButton));

    SimFault fault;
    fault.kind = "status";
    fault.status = 500;
    fault.path = "/1.1/friendships/*";
    ASSERT_TRUE(sim().injectFault(fault));
    const std::string before = log.lastUserLine();
    ASSERT_TRUE(clickButton(*bob.buttons, kUnfollowButton));
    EXPECT_EQ(lampState(), tk::Lamp::State::Error);
    EXPECT_TRUE(follows("ann", "bob"));
    EXPECT_NE(log.lastUserLine(), before);

    // The account's own Follow is greyed: pressing it does nothing.
    sim().clearLog();
    const TweetParts own = homeView("My own words");
    clickButton(*own.buttons, kFollowButton);
    EXPECT_TRUE(apiRequests().empty());
}

TEST_F(HandlersTest, APhotoIsDownloadedOnceAndHandedToTheViewerAsOneArgument) {
    filled.settings.cacheDir = workDir + "/cache with 'quotes' & $HOME;/";
    fs::create_directory(filled.settings.cacheDir);
    setShell(filled);
    const TweetParts p = homeView("Two photos here");
    ASSERT_EQ(p.photos.size(), 2u);
    sim().clearLog();

    ASSERT_TRUE(clickPicture(*p.photos[1]));
    const std::vector<std::string> shown = takeRecord(viewerRecord, kProgramWait);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind(filled.settings.cacheDir, 0), 0u) << shown[0];
    EXPECT_TRUE(fs::exists(shown[0]));
    EXPECT_EQ(fs::path(shown[0]).filename().string(),
              fs::path(p.photos[1]->file()).filename().string().substr(6));
    EXPECT_EQ(pictureRequests().size(), 1u);
    EXPECT_EQ(lampState(), tk::Lamp::State::Ok);
    EXPECT_EQ(log.lastUserLine(),
              "Hooks: starting viewer (" + filled.settings.viewerCommand + " " + shown[0] + ")");
    EXPECT_TRUE(log.showedUser("Hooks: Image loaded (" + shown[0] + ")"));

    ASSERT_TRUE(clickPicture(*p.photos[1]));
    EXPECT_EQ(takeRecord(viewerRecord, kProgramWait), shown);
    EXPECT_EQ(pictureRequests().size(), 1u);
}

TEST_F(HandlersTest, APhotoThatCannotBeFetchedStillStartsTheViewer) {
    const TweetParts p = homeView("Two photos here");
    SimFault fault;
    fault.kind = "status";
    fault.status = 503;
    fault.path = "/media/*";
    ASSERT_TRUE(sim().injectFault(fault));
    ASSERT_TRUE(clickPicture(*p.photos[0]));
    const std::vector<std::string> shown = takeRecord(viewerRecord, kProgramWait);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(fs::exists(shown[0]));
    EXPECT_TRUE(log.showedUser("ApiClient::getImage: Error loading image (503)"));
    EXPECT_TRUE(log.showedUser("Hooks: Image loaded (" + shown[0] + ")"));
    EXPECT_EQ(lampState(), tk::Lamp::State::Ok);
    // The next press downloads it.
    ASSERT_TRUE(clickPicture(*p.photos[0]));
    EXPECT_TRUE(fs::exists(takeRecord(viewerRecord, kProgramWait).at(0)));
}

TEST_F(HandlersTest, TheUserButtonPostsTheLoadInsteadOfLoading) {
    ASSERT_TRUE(load(kTimelineHome));
    const std::vector<tk::Group*> page = tweetViews();
    sim().clearLog();
    userButtonHook("longbob");
    // The hook has returned; the page it belongs to is still there.
    EXPECT_EQ(timelineKind(), kTimelineUser);
    EXPECT_STREQ(searchPhrase(), "longbob");
    EXPECT_TRUE(apiRequests().empty());
    EXPECT_EQ(tweetViews(), page);

    processInput();
    EXPECT_EQ(lastApiRequest().value("screen_name"), "longbob");
    EXPECT_NE(userView(), nullptr);
}

TEST_F(HandlersTest, InfoShowsTheTimelineOfTheNameHandedToTheView) {
    // A retweet's Info names the retweeter.
    const TweetParts retweet = homeView("Original by Bob", "Twenty By... retweeted Bob");
    ASSERT_NE(retweet.buttons, nullptr);
    ASSERT_TRUE(clickButton(*retweet.buttons, kInfoButton));
    EXPECT_EQ(timelineKind(), kTimelineUser);
    EXPECT_STREQ(searchPhrase(), "rtwenty");
    ASSERT_NE(userView(), nullptr);
    EXPECT_EQ(static_cast<tk::Group*>(userView())->childCount(), 2u);
    EXPECT_EQ(lampState(), tk::Lamp::State::Ok);
    EXPECT_EQ(log.lastUserLine(), "Main:  ()");
}

}  // namespace
