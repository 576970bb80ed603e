#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "files/image_record.h"
#include "tests/api/api_client_test_peer.h"
#include "tests/support/log_recorder.h"
#include "tests/support/png_check.h"
#include "tests/support/scoped_temp_dir.h"
#include "tests/support/sim_client.h"

namespace {

namespace fs = std::filesystem;

std::string fileContent(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ImageDownloadTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        useSim(sim());
        signAs(client, sim(), "ann");
        ASSERT_FALSE(cache.path().empty());
        cacheDir = cache.path();
    }

    std::string cachePrefix() const { return cacheDir.string() + "/"; }

    // Addresses as the service hands them out in its answers.
    std::string profilePicture(const std::string& screenName) {
        EXPECT_TRUE(client.requestUserShow(screenName, false));
        std::string answer;
        client.lastResponseText(answer);
        rapidjson::Document user;
        user.Parse(answer.c_str());
        return user.IsObject() ? user["profile_image_url_https"].GetString() : "";
    }

    std::string firstPhoto() {
        EXPECT_TRUE(client.requestUserTimeline("bob", 200, "", false, true, false));
        std::string answer;
        client.lastResponseText(answer);
        rapidjson::Document tweets;
        tweets.Parse(answer.c_str());
        for (const rapidjson::Value& tweet : tweets.GetArray()) {
            auto extended = tweet.FindMember("extended_entities");
            if (extended == tweet.MemberEnd()) {
                continue;
            }
            for (const rapidjson::Value& media : extended->value["media"].GetArray()) {
                if (std::string(media["type"].GetString()) == "photo") {
                    return media["media_url_https"].GetString();
                }
            }
        }
        return "";
    }

    ApiClient client;
    ScopedTempDir cache{"quillon-cache"};
    fs::path cacheDir;
};

TEST_F(ImageDownloadTest, PictureIsStoredOnceAndThenServedFromTheCache) {
    std::string address = profilePicture("bob");
    ASSERT_FALSE(address.empty());
    ASSERT_TRUE(sim().clearLog());

    ImageRecord record(address, false, cachePrefix());
    EXPECT_TRUE(client.getImage(record));
    std::string stored = fileContent(imageFileName(record));
    EXPECT_TRUE(isPng(stored));
    EXPECT_EQ(stored, std::string(ApiClientTestPeer::responseBytes(client).begin(),
                                  ApiClientTestPeer::responseBytes(client).end()));

    std::vector<LoggedRequest> requests = loggedRequests(sim());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(sim().baseUrl() + requests[0].path, address);
    EXPECT_EQ(requests[0].authorization, "");  // pictures are fetched unsigned

    // Cached: no second request, and the file stays as it is.
    EXPECT_TRUE(client.getImage(record));
    EXPECT_EQ(loggedRequests(sim()).size(), 1u);
}

TEST_F(ImageDownloadTest, ThumbnailAsksForTheSmallVariant) {
    std::string address = firstPhoto();
    ASSERT_FALSE(address.empty());
    ASSERT_TRUE(sim().clearLog());

    ImageRecord thumbnail(address, true, cachePrefix());
    ImageRecord full(address, false, cachePrefix());
    EXPECT_TRUE(client.getImage(thumbnail));
    EXPECT_TRUE(client.getImage(full));

    std::vector<LoggedRequest> requests = loggedRequests(sim());
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(sim().baseUrl() + requests[0].path, address + ":thumb");
    EXPECT_EQ(sim().baseUrl() + requests[1].path, address);
    std::string small = fileContent(imageFileName(thumbnail));
    std::string large = fileContent(imageFileName(full));
    EXPECT_TRUE(isPng(small));
    EXPECT_TRUE(isPng(large));
    EXPECT_NE(small, large);
    EXPECT_EQ(fs::path(imageFileName(thumbnail)).filename().string().rfind("thumb_", 0), 0u);
}

TEST_F(ImageDownloadTest, MissingPictureWritesNothing) {
    std::string address = sim().baseUrl() + "/profile_images/1/nothing_normal.png";
    ImageRecord record(address, false, cachePrefix());
    LogRecorder status;
    EXPECT_FALSE(client.getImage(record));
    EXPECT_EQ(status.lastShown(), "Error loading image");
    EXPECT_EQ(status.shown().back().value, "404");
    EXPECT_TRUE(fs::is_empty(cacheDir));
}

TEST_F(ImageDownloadTest, FailedDownloadWritesNothingAndTextRequestsGoOn) {
    std::string address = profilePicture("ann");
    SimFault fault;
    fault.kind = "truncated";
    fault.path = "/profile_images/*";
    ASSERT_TRUE(sim().injectFault(fault));

    ImageRecord record(address, false, cachePrefix());
    EXPECT_FALSE(client.getImage(record));
    EXPECT_TRUE(fs::is_empty(cacheDir));

    // Back in text mode, with the receive functions and the signature in place again.
    ASSERT_TRUE(sim().clearLog());
    EXPECT_TRUE(client.requestUserShow("bob", false));
    std::string answer;
    client.lastResponseText(answer);
    EXPECT_NE(answer.find("\"screen_name\":\"bob\""), std::string::npos);
    std::vector<LoggedRequest> requests = loggedRequests(sim());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].signatureOk) << requests[0].verdict;
}

TEST_F(ImageDownloadTest, PlainHttpAddressIsNeverFetched) {
    // The service serves the picture over plain http too; the program does not ask.
    std::string address = profilePicture("ann");
    ASSERT_EQ(address.rfind("https://", 0), 0u);
    address.replace(0, 5, "http");
    ASSERT_TRUE(sim().clearLog());
    ImageRecord record(address, false, cachePrefix());
    EXPECT_FALSE(client.getImage(record));
    EXPECT_TRUE(fs::is_empty(cacheDir));
    EXPECT_TRUE(loggedRequests(sim()).empty());
}

TEST_F(ImageDownloadTest, ConnectionSurvivesThePictureReset) {
    std::string address = profilePicture("ann");
    ImageRecord record(address, false, cachePrefix());
    ASSERT_TRUE(client.getImage(record));
    EXPECT_TRUE(client.requestHomeTimeline(5, ""));
    EXPECT_EQ(sim().tlsConnectionCount(), 1);
}

}  // namespace
