#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The page an account showed last, kept in the cache folder so that the next start shows it
// at once. One file per account, replaced whole each time a page is shown.

struct KeptPage {
    std::string account;
    std::int64_t shownAt = 0;  // when it was shown, in seconds since 1970
    // The newest tweet of Home and of the mentions shown to the account so far ("" none).
    std::string homeNewestShown;
    std::string mentionsNewestShown;
    std::string pageText;  // the page document and the user document, as JSON texts
    std::string userText;
};

// The file's name for the account, inside the cache folder: letters, digits and "_" stay,
// every other byte of the name is written as "%XX", so that no name leaves the folder.
std::string keptPageName(std::string_view account);

// The file's contents, and back. Reading accepts only a whole file of this format written for
// `account`, whose two documents are JSON (a page a list or an object, the user an object);
// anything else (cut short, damaged, of another account or format) gives false.
std::string keptPageText(const KeptPage& page);
bool readKeptPageText(std::string_view text, const std::string& account, KeptPage& page);

// Replaces the file durably (see files/durable_file.h); reads it back for `account`.
bool saveKeptPage(const std::string& fileName, const KeptPage& page);
bool loadKeptPage(const std::string& fileName, const std::string& account, KeptPage& page);
