#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/image_file.h"
#include "files/image_record.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/log_recorder.h"
#include "tests/support/scoped_temp_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(ImageFileName, JoinsDirectoryPrefixAndBaseName) {
    struct Case {
        const char* address;
        bool thumbnail;
        const char* dir;
        const char* expected;
    };
    const Case cases[] = {
        {"https://pbs.example.com/profile_images/1/pic_normal.jpg", false,
         "t:", "t:pic_normal.jpg"},
        {"https://pbs.example.com/media/AbC.jpg", true, "t:", "t:thumb_AbC.jpg"},
        {"https://pbs.example.com/media/AbC.jpg", false, "t:", "t:AbC.jpg"},
        {"no-slash.png", false, "/var/cache/q/", "/var/cache/q/no-slash.png"},
        {"https://x.example/a/b.png", false, "cache", "cacheb.png"},
        {"https://x.example/dir/", true, "c/", "c/thumb_"},
        {"", false, "c/", "c/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(imageFileName(ImageRecord(c.address, c.thumbnail, c.dir)), c.expected)
            << c.address;
    }
}

TEST(ImageFileName, RecordWithoutAddressTakesTheOneSetLater) {
    ImageRecord record(true, "d/");
    EXPECT_EQ(record.imageUrl(), "");
    record.setImageUrl("https://x.example/media/P1.jpg");
    EXPECT_EQ(imageFileName(record), "d/thumb_P1.jpg");
    record.setImageUrl("https://x.example/media/P2.jpg");
    EXPECT_EQ(imageFileName(record), "d/thumb_P2.jpg");
}

class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_folder.path().empty());
        dir = m_folder.path() + "/";
    }

    // The level-0 lines so far as "name: message".
    std::vector<std::string> userMessages() const {
        std::vector<std::string> messages;
        for (const LogRecorder::Line& line : log.shown()) {
            messages.push_back(line.name + ": " + line.message);
        }
        return messages;
    }

    std::vector<std::string> filesInDir() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    static std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    LogRecorder log;
    std::string dir;

private:
    ScopedTempDir m_folder{"image_cache"};
};

TEST_F(ImageFileTest, StoredBytesMakeTheRecordCached) {
    const ImageRecord record("https://x.example/media/AbC.jpg", true, dir);
    EXPECT_FALSE(imageIsCached(record));

    const std::string picture("\xff\xd8\xff\xe0\0binary\0tail", 16);
    EXPECT_TRUE(log.record([&] { return storeImage(record, picture.data(), picture.size()); }));

    EXPECT_TRUE(imageIsCached(record));
    EXPECT_EQ(contents(dir + "thumb_AbC.jpg"), picture);
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"thumb_AbC.jpg"});
    EXPECT_EQ(log.text(), "User: User image received (16)\n");
    EXPECT_TRUE(userMessages().empty());

    // The full-size variant of the same address is another file.
    EXPECT_FALSE(imageIsCached(ImageRecord("https://x.example/media/AbC.jpg", false, dir)));
}

TEST_F(ImageFileTest, SameBaseNameSharesTheFirstDownload) {
    const ImageRecord first("https://a.example/one/pic.png", false, dir);
    const ImageRecord second("https://b.example/two/pic.png", false, dir);
    ASSERT_TRUE(storeImage(first, "first", 5));
    EXPECT_TRUE(imageIsCached(second));
    EXPECT_EQ(contents(imageFileName(second)), "first");
}

TEST_F(ImageFileTest, EmptyPictureCountsAsCached) {
    const ImageRecord record("https://x.example/empty.gif", false, dir);
    EXPECT_TRUE(storeImage(record, nullptr, 0));
    EXPECT_TRUE(imageIsCached(record));
    EXPECT_EQ(contents(imageFileName(record)), "");
}

TEST_F(ImageFileTest, MissingDirectoryIsReportedToTheUser) {
    const ImageRecord record("https://x.example/pic.jpg", false, dir + "missing/");
    EXPECT_FALSE(storeImage(record, "abc", 3));
    EXPECT_EQ(userMessages(), std::vector<std::string>{"User: Could not open file to write image"});
    EXPECT_FALSE(imageIsCached(record));
}

TEST_F(ImageFileTest, LeftoverPartFileIsReplaced) {
    const ImageRecord record("https://x.example/pic.jpg", false, dir);
    std::ofstream(imageFileName(record) + ".part" + std::to_string(::getpid())) << "stale";
    EXPECT_TRUE(storeImage(record, "fresh", 5));
    EXPECT_EQ(contents(imageFileName(record)), "fresh");
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"pic.jpg"});
}

TEST_F(ImageFileTest, ShortWriteLeavesNoCachedPicture) {
    const ImageRecord record("https://x.example/big.jpg", false, dir);
    const std::string picture(64 * 1024, 'x');
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(storeImage(record, picture.data(), picture.size()));
    }
    EXPECT_FALSE(imageIsCached(record));
    EXPECT_TRUE(filesInDir().empty());
    EXPECT_EQ(userMessages(), std::vector<std::string>{"User: Could not open file to write image"});

    // Once there is room again the picture is stored whole.
    EXPECT_TRUE(storeImage(record, picture.data(), picture.size()));
    EXPECT_EQ(contents(imageFileName(record)), picture);
}

}  // namespace
