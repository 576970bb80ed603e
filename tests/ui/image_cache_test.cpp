/*
 * Checks the picture cache against the simulated service after sign-in: fetchImage,
 * fetchFullSizeImage and fetchPhoto each return the name of a file in a per-test cache directory.
 * Each test counts the picture requests in the service's log to show that a file is downloaded
 * once and then reused, and that a failed download is not kept. A cached name is the cache
 * directory followed by the address's base name, with a "thumb_" prefix for photo thumbnails and
 * without "_normal" for full-size pictures. The last test runs without an account and checks only
 * how full-size names are formed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "connection/page_direction.h"
#include "connection/page_functions.h"
#include "connection/timeline_functions.h"
#include "files/image_record.h"
#include "tests/connection/connection_fixture.h"
#include "tests/support/png_check.h"
#include "ui/image_cache.h"

namespace fs = std::filesystem;

namespace {

class ImageCacheTest : public SignedInTest {
protected:
    // cacheDir keeps its trailing slash because the tests build expected names by appending a base
    // name to it; the log is cleared so that the sign-in requests are not counted as picture
    // requests.
    void SetUp() override {
        SignedInTest::SetUp();
        cacheDir = workDir + "/cache/";
        fs::create_directory(cacheDir);
        sim().clearLog();
    }

    // The index of the first tweet of the page whose text starts so, or -1.
    static int tweetStartingWith(const char* start) {
        // Tweets whose text is null are skipped; strncmp over the length of start makes this a
        // prefix match, so the first of several matching tweets wins.
        for (std::uint32_t i = 0; i < twitter().pageDocument().getTweetCount(); ++i) {
            const char* tweet = getTweetText(i);
            if (tweet != nullptr && std::strncmp(tweet, start, std::strlen(start)) == 0) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    std::string cacheDir;
};

TEST_F(ImageCacheTest, PictureIsDownloadedOnceAndThenServedFromTheCache) {
    ASSERT_TRUE(getUserTimeLine("bob", 5, kFirstPage));
    // The address must contain "_normal." because the full-size name is derived by dropping that
    // part.
    const std::string address = text(getUserImageURL(0));
    ASSERT_NE(address.find("_normal."), std::string::npos) << address;
    sim().clearLog();

    const HeapText first = fetchImage(address.c_str(), false, cacheDir.c_str());
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), cacheDir + std::string(imageBaseName(address)));
    EXPECT_TRUE(isPngFile(first.get()));
    ASSERT_EQ(pictureRequests().size(), 1u);

    // The second call is answered from the file already on disk: it returns the same name, makes
    // no picture request and makes no API request.
    const HeapText second = fetchImage(address.c_str(), false, cacheDir.c_str());
    EXPECT_STREQ(second.get(), first.get());
    EXPECT_EQ(pictureRequests().size(), 1u);
    EXPECT_TRUE(apiRequests().empty());

    // The full-size variant is another picture, fetched once too.
    const HeapText full = fetchFullSizeImage(address.c_str(), cacheDir.c_str());
    EXPECT_TRUE(isPngFile(full.get()));
    EXPECT_NE(std::string(full.get()), first.get());
    ASSERT_EQ(pictureRequests().size(), 2u);
    // The second request, for the full-size picture, asks for a path without "_normal".
    EXPECT_EQ(pictureRequests()[1].path.find("_normal"), std::string::npos);
    fetchFullSizeImage(address.c_str(), cacheDir.c_str());
    EXPECT_EQ(pictureRequests().size(), 2u);
}

TEST_F(ImageCacheTest, PhotoThumbnailAndFullPhotoLeaveTwoFiles) {
    ASSERT_TRUE(getUserTimeLine("bob", 40, kFirstPage));
    const int sunset = tweetStartingWith("Sunset over the fjord");
    ASSERT_GE(sunset, 0);
    const auto i = static_cast<std::uint32_t>(sunset);
    sim().clearLog();

    HeapText thumbnail;
    HeapText address;
    // Arguments are the tweet index and the photo index; the thumbnail name and the photo's full
    // address are filled in.
    ASSERT_TRUE(fetchPhoto(i, 0, cacheDir.c_str(), thumbnail, address));
    const std::string base(imageBaseName(address.get()));
    EXPECT_EQ(std::string(address.get()).find(":thumb"), std::string::npos);
    EXPECT_EQ(thumbnail.get(), cacheDir + "thumb_" + base);
    EXPECT_TRUE(isPngFile(thumbnail.get()));
    ASSERT_EQ(pictureRequests().size(), 1u);
    EXPECT_EQ(pictureRequests()[0].path, "/media/" + base + ":thumb");

    // The full photo is stored as a second file next to the thumbnail, which is kept, and costs
    // one more request.
    const HeapText photo = fetchFullSizeImage(address.get(), cacheDir.c_str());
    EXPECT_EQ(photo.get(), cacheDir + base);
    EXPECT_TRUE(isPngFile(photo.get()));
    EXPECT_TRUE(fs::exists(thumbnail.get()));
    EXPECT_EQ(pictureRequests().size(), 2u);

    // The tweet has one photo only.
    HeapText none;
    HeapText noAddress;
    // Photo index 1 is past this tweet's only photo, so fetchPhoto returns false and both outputs
    // stay empty.
    EXPECT_FALSE(fetchPhoto(i, 1, cacheDir.c_str(), none, noAddress));
    EXPECT_FALSE(none);
    EXPECT_FALSE(noAddress);
}

TEST_F(ImageCacheTest, TweetWithoutPhotosMakesNoRequest) {
    ASSERT_TRUE(getHomeTimeLine(5, kFirstPage));
    sim().clearLog();
    // Six indices for a page of five also cover an index past the page; none of them has a photo,
    // so nothing is requested.
    for (std::uint32_t i = 0; i < 6; ++i) {
        HeapText thumbnail;
        HeapText address;
        EXPECT_FALSE(fetchPhoto(i, 0, cacheDir.c_str(), thumbnail, address)) << i;
    }
    EXPECT_TRUE(sim().requestLog().Empty());
}

TEST_F(ImageCacheTest, FailedDownloadNamesAMissingFileAndIsTriedAgain) {
    // The service has no such picture and answers 404.
    const std::string address = sim().baseUrl() + "/profile_images/1/nothing_normal.png";
    const HeapText name = fetchImage(address.c_str(), false, cacheDir.c_str());
    // A name is returned even though the download failed and no file exists under it.
    EXPECT_EQ(name.get(), cacheDir + "nothing_normal.png");
    EXPECT_FALSE(fs::exists(name.get()));
    EXPECT_EQ(log.lastUserLine(), "ApiClient::getImage: Error loading image (404)");

    // The failure is not remembered: the same address is requested again and the cache directory
    // stays empty.
    fetchImage(address.c_str(), false, cacheDir.c_str());
    EXPECT_EQ(pictureRequests().size(), 2u);
    EXPECT_TRUE(fs::is_empty(cacheDir));
}

using NoAccountImageTest = ConnectionTest;

TEST_F(NoAccountImageTest, FullSizeNameDropsTheFirstNormalBeforeADot) {
    struct Case {
        const char* address;
        const char* expected;
    };
    // Only the first "_normal" followed by a dot within the base name is dropped: a later one
    // stays, a "_normal" in the path before the last slash does not count, and "_normalized" has
    // no dot after it; an address without a slash is its own base name.
    for (const Case& c : {
             Case{"https://p.example/profile_images/1/pic_normal.jpg", "c/pic.jpg"},
             Case{"https://p.example/a_normal.b_normal.png", "c/a.b_normal.png"},
             Case{"https://p.example/_normal/x_normal.png", "c/x.png"},
             Case{"https://p.example/x_normalized.png", "c/x_normalized.png"},
             Case{"https://p.example/media/AbC.png", "c/AbC.png"},
             Case{"_normal.", "c/."},
         }) {
        const HeapText name = fetchFullSizeImage(c.address, "c/");
        EXPECT_STREQ(name.get(), c.expected) << c.address;
    }
    // Without a selected account nothing is downloaded.
    EXPECT_TRUE(sim().requestLog().Empty());
}

}  // namespace
