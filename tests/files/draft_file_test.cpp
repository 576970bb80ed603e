#include "files/draft_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/file_size_limit.h"
#include "tests/support/scoped_temp_dir.h"

namespace fs = std::filesystem;

namespace {

class DraftFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        drafts = folder.file("drafts.dat");
    }

    void write(const std::string& contents) const {
        std::ofstream(drafts, std::ios::binary) << contents;
    }
    std::string read() const {
        std::ifstream in(drafts, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> filesInFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    ScopedTempDir folder{"quillon-drafts"};
    std::string drafts;
};

TEST_F(DraftFileTest, EveryTextComesBackAsItWasWritten) {
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"one line", "Fresh bread at the harbour"},
        {"line breaks", "first\nsecond\n\nfourth\n"},
        {"carriage returns", "a\r\nb\r"},
        {"backslashes and what looks like escapes", "C:\\path \\n is not a break \\\\ \\"},
        {"blanks at both ends", "  \t lead and trail \t "},
        {"UTF-8",
         "\xC3\xA7"
         "a \xC3\xA9t\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x91\x8D"},
        {"ISO-8859-1 bytes", "caf\xE9"},
        {"a NUL byte", std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeDraft(drafts, "ann", c.text)) << c.what;
        EXPECT_EQ(readDraft(drafts, "ann"), c.text) << c.what;
    }
}

TEST_F(DraftFileTest, EachAccountKeepsItsOwnDraft) {
    ASSERT_TRUE(writeDraft(drafts, "bob", "bob's words"));
    ASSERT_TRUE(writeDraft(drafts, "ann", "ann's\nwords"));
    ASSERT_TRUE(writeDraft(drafts, "bob", "bob's new words"));
    EXPECT_EQ(read(), "ann ann's\\nwords\nbob bob's new words\n");
    EXPECT_EQ(readDraft(drafts, "ann"), "ann's\nwords");
    EXPECT_EQ(readDraft(drafts, "bob"), "bob's new words");
    EXPECT_EQ(readDraft(drafts, "Ann"), "") << "names are exact";
    EXPECT_EQ(readDraft(drafts, "chloe"), "");

    ASSERT_TRUE(writeDraft(drafts, "ann", ""));
    EXPECT_EQ(read(), "bob bob's new words\n") << "an empty draft leaves no line";
}

TEST_F(DraftFileTest, WithoutAFileThereIsNoDraft) {
    EXPECT_EQ(readDraft(drafts, "ann"), "");
    EXPECT_EQ(readDraft(folder.file("missing/drafts.dat"), "ann"), "");
}

TEST_F(DraftFileTest, DamagedLinesAreSkippedAndTheOthersRead) {
    write("no-blank-here\n leading blank\nann kept\\q\\\nbob two  blanks \n\n\xFF\xFE junk\n");
    EXPECT_EQ(readDraft(drafts, "ann"), "kept\\q\\") << "unknown escapes stay as written";
    EXPECT_EQ(readDraft(drafts, "bob"), "two  blanks ");
    EXPECT_EQ(readDraft(drafts, "\xFF\xFE"), "junk");
    EXPECT_EQ(readDraft(drafts, "no-blank-here"), "");
}

TEST_F(DraftFileTest, NamesThatCannotBeWrittenAreRefused) {
    for (const char* name : {"", "two words", "line\nbreak"}) {
        EXPECT_FALSE(writeDraft(drafts, name, "text")) << name;
    }
    EXPECT_FALSE(fs::exists(drafts));
}

TEST_F(DraftFileTest, TheFileIsPrivateWhateverTheUmask) {
    write("bob bob's words\n");
    ::chmod(drafts.c_str(), 0644);
    const mode_t oldMask = ::umask(0);
    const bool written = writeDraft(drafts, "ann", "private words");
    ::umask(oldMask);
    ASSERT_TRUE(written);
    struct stat info {};
    ASSERT_EQ(::stat(drafts.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{"drafts.dat"});
}

TEST_F(DraftFileTest, AFailedWriteKeepsTheOldFile) {
    write("bob bob's words\n");
    {
        FileSizeLimit limit(64);
        EXPECT_FALSE(writeDraft(drafts, "ann", std::string(4096, 'x')));
    }
    EXPECT_EQ(read(), "bob bob's words\n");
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{"drafts.dat"});
}

TEST_F(DraftFileTest, AFileThatCannotBeReadIsNotOverwritten) {
    write("bob bob's words\n");
    ::chmod(drafts.c_str(), 0);
    if (std::ifstream(drafts).good()) {
        GTEST_SKIP() << "the file stays readable (running as root)";
    }
    EXPECT_FALSE(writeDraft(drafts, "ann", "words"));
    ::chmod(drafts.c_str(), 0600);
    EXPECT_EQ(read(), "bob bob's words\n");
}

TEST_F(DraftFileTest, ReadingRemovesWhatAKilledWriteLeftBehind) {
    write("ann words\n");
    std::ofstream(folder.file("drafts.dat.part-Ab12Cd")) << "ann newer words\n";
    std::ofstream(folder.file("drafts.dat.backup")) << "kept";
    EXPECT_EQ(readDraft(drafts, "ann"), "words");
    std::vector<std::string> left = filesInFolder();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"drafts.dat", "drafts.dat.backup"}));
}

}  // namespace

namespace {

TEST(DraftFilePlace, IsBesideTheAccountFile) {
    struct Case {
        const char* accountFile;
        const char* draftFile;
    };
    const Case cases[] = {
        {"keys.dat", "drafts.dat"},
        {"/home/ann/.local/share/Quillon/keys.dat", "/home/ann/.local/share/Quillon/drafts.dat"},
        {"sub/keys.dat", "sub/drafts.dat"},
        {"/keys.dat", "/drafts.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accountFile);
        EXPECT_EQ(draftFileBeside(c.accountFile), c.draftFile);
    }
}

}  // namespace
