#pragma once

#include <string>
#include <string_view>

// The composer's unsent text of each account, kept so that a closed or killed program brings
// it back: one line per account with a draft, the account name, one blank and the text in
// UTF-8, with a backslash written "\\", a line feed "\n" and a carriage return "\r". The file
// lives beside the stored accounts and is readable by its owner only.

inline constexpr const char* kDraftFileName = "drafts.dat";

// The draft file in the folder of `accountFile`: "drafts.dat" for an account file in the
// working directory.
std::string draftFileBeside(std::string_view accountFile);

// The draft of `account`; "" when it has none or the file cannot be read.
std::string readDraft(const std::string& fileName, std::string_view account);

// Keeps `text` as the draft of `account` and the other accounts' drafts as they are; an empty
// text removes the account's line. The file is replaced as a whole (durable_file.h), so a
// crash leaves the old or the new file. False when it cannot be written.
bool writeDraft(const std::string& fileName, std::string_view account, std::string_view text);
