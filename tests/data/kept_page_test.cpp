/*
 * Tests the kept-page store, which turns a KeptPage into text and back for one account and keeps
 * it in a per-account file. annsPage builds the fixture each test starts from. The text tests
 * check that readKeptPageText returns exactly what keptPageText wrote, and that it refuses damaged
 * or foreign text. The file tests check naming, whole-file replacement and permissions.
 */
#include "data/kept_page.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/scoped_temp_dir.h"

namespace {

KeptPage annsPage() {
    KeptPage page;
    page.account = "ann";
    page.shownAt = 1539345600;
    page.homeNewestShown = "1049967776363577358";
    page.mentionsNewestShown = "";
    // The raw string keeps the backslash and the n as two characters, so the page stays valid JSON
    // while holding an escaped line break.
    page.pageText = R"([{"id_str":"1049967776363577358","full_text":"Two\nlines"}])";
    page.userText = "{}";
    return page;
}

std::string readFile(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

TEST(KeptPage, RoundTripKeepsEveryField) {
    const KeptPage page = annsPage();
    KeptPage read;
    ASSERT_TRUE(readKeptPageText(keptPageText(page), "ann", read));
    EXPECT_EQ(read.account, "ann");
    EXPECT_EQ(read.shownAt, page.shownAt);
    EXPECT_EQ(read.homeNewestShown, page.homeNewestShown);
    EXPECT_EQ(read.mentionsNewestShown, "");
    EXPECT_EQ(read.pageText, page.pageText);
    EXPECT_EQ(read.userText, page.userText);
}

TEST(KeptPage, AnythingButAWholePageOfTheAccountIsRefused) {
    const std::string good = keptPageText(annsPage());
    KeptPage otherFormat = annsPage();
    otherFormat.pageText = "garbage";
    KeptPage userList = annsPage();
    userList.userText = "[]";
    // Each case must be refused. In the hand-written texts, the page and user lines give byte
    // lengths. In the minimal text below, page 2 covers "[]" and user 2 covers "{}". The zero-byte
    // case declares page 3 for "[", the zero byte and "]", so only the zero byte itself can cause
    // the refusal. The cut-short case drops the last 3 bytes, so the declared user length can no
    // longer be met.
    const struct {
        const char* what;
        std::string text;
        std::string account;
    } cases[] = {
        {"another account's", good, "bob"},
        {"an account that differs in case", good, "Ann"},
        {"cut short", good.substr(0, good.size() - 3), "ann"},
        {"with bytes after the end", good + "x", "ann"},
        {"empty", "", "ann"},
        {"another format", "Quillon kept page 2\n" + good.substr(good.find('\n') + 1), "ann"},
        {"a page that is no JSON", keptPageText(otherFormat), "ann"},
        {"a user that is no object", keptPageText(userList), "ann"},
        {"a damaged length",
         "Quillon kept page 1\naccount ann\nshown 1\nhome -\nmentions -\npage "
         "x\nuser 2\n[]{}",
         "ann"},
        {"a negative length",
         "Quillon kept page 1\naccount ann\nshown 1\nhome -\nmentions -\npage "
         "-2\nuser 4\n[]{}",
         "ann"},
        {"an id that is none",
         "Quillon kept page 1\naccount ann\nshown 1\nhome x1\nmentions -\n"
         "page 2\nuser 2\n[]{}",
         "ann"},
        {"fields in another order",
         "Quillon kept page 1\nshown 1\naccount ann\nhome -\nmentions "
         "-\npage 2\nuser 2\n[]{}",
         "ann"},
        {"a zero byte in the page",
         std::string("Quillon kept page 1\naccount ann\nshown 1\nhome "
                     "-\nmentions -\npage 3\nuser 2\n[") +
             std::string(1, '\0') + "]{}",
         "ann"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A refused read must leave the target as it was, so pageText is set to a marker first to
        // reveal any partial write.
        KeptPage read = annsPage();
        read.pageText = "untouched";
        EXPECT_FALSE(readKeptPageText(c.text, c.account, read));
        EXPECT_EQ(read.pageText, "untouched");
    }
    // This is the smallest accepted text: both ids are given as "-", with a page of "[]" and a
    // user of "{}".
    KeptPage minimal;
    EXPECT_TRUE(readKeptPageText(
        "Quillon kept page 1\naccount ann\nshown 1\nhome -\nmentions -\npage 2\nuser 2\n[]{}",
        "ann", minimal));
}

// Account names are percent-escaped into the file name. Letters, digits and the underscore are
// kept, while dots, the slash, the space and each non-ASCII byte become %XX. So "../x" cannot
// climb out of the folder, and an empty account still gives a name.
TEST(KeptPage, NamesStayInsideTheFolder) {
    const struct {
        const char* account;
        const char* name;
    } cases[] = {
        {"ann", "kept-ann.page"},
        {"Ann_2", "kept-Ann_2.page"},
        {"../x", "kept-%2E%2E%2Fx.page"},
        {"", "kept-.page"},
        {"\xC3\xB8 a", "kept-%C3%B8%20a.page"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keptPageName(c.account), c.name) << c.account;
    }
}

TEST(KeptPage, FileIsReplacedWholeAndReadBackForItsAccount) {
    const ScopedTempDir folder("quillon-kept");
    const std::string file = folder.file(keptPageName("ann"));
    KeptPage read;
    EXPECT_FALSE(loadKeptPage(file, "ann", read)) << "none kept yet";

    ASSERT_TRUE(saveKeptPage(file, annsPage()));
    KeptPage newer = annsPage();
    newer.shownAt += 60;
    ASSERT_TRUE(saveKeptPage(file, newer));
    ASSERT_TRUE(loadKeptPage(file, "ann", read));
    EXPECT_EQ(read.shownAt, newer.shownAt);
    EXPECT_FALSE(loadKeptPage(file, "bob", read));

    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the user's pages are the user's only";
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        ++files;
    }
    EXPECT_EQ(files, 1u) << "no temporary file is left beside it";

    // Rewrites the file directly, outside saveKeptPage, so the load meets a copy that is cut
    // short.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << readFile(file).substr(0, 40);
    EXPECT_FALSE(loadKeptPage(file, "ann", read)) << "a damaged file is ignored";
    // Saving does not create missing folders; the whole path must already exist.
    EXPECT_FALSE(saveKeptPage(folder.file("no/such/folder/kept-ann.page"), annsPage()));
}

}  // namespace
