#include "files/draft_file.h"

#include <unistd.h>

#include <cstdint>
#include <map>

#include "diag/debug_log.h"
#include "files/durable_file.h"

namespace {

constexpr const char* kLogName = "Drafts";

using Drafts = std::map<std::string, std::string, std::less<>>;

void appendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
}

// An unknown escape keeps its backslash, and so does one at the end of a line.
std::string unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[i + 1]) {
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                out += '\\';
                continue;
        }
        ++i;
    }
    return out;
}

// Lines without a blank, or with an empty name, carry no draft and are dropped.
Drafts parsed(std::string_view contents) {
    Drafts drafts;
    while (!contents.empty()) {
        const std::size_t end = contents.find('\n');
        const std::string_view line = contents.substr(0, end);
        contents.remove_prefix(end == std::string_view::npos ? contents.size() : end + 1);
        const std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos || blank == 0) {
            continue;
        }
        drafts.insert_or_assign(std::string(line.substr(0, blank)),
                                unescaped(line.substr(blank + 1)));
    }
    return drafts;
}

std::string formatted(const Drafts& drafts) {
    std::string out;
    for (const auto& [account, text] : drafts) {
        out.append(account).append(1, ' ');
        appendEscaped(out, text);
        out.append(1, '\n');
    }
    return out;
}

}  // namespace

std::string draftFileBeside(std::string_view accountFile) {
    const std::size_t slash = accountFile.rfind('/');
    if (slash == std::string_view::npos) {
        return kDraftFileName;
    }
    return std::string(accountFile.substr(0, slash + 1)) + kDraftFileName;
}

std::string readDraft(const std::string& fileName, std::string_view account) {
    // Drafts are read at start-up and at an account change: the moment to clear away what a
    // killed program left while it was writing.
    removeStaleTemporaries(fileName, kLogName);
    std::string contents;
    if (!readWholeFile(fileName, contents)) {
        return {};
    }
    const Drafts drafts = parsed(contents);
    const auto found = drafts.find(account);
    return found == drafts.end() ? std::string() : found->second;
}

bool writeDraft(const std::string& fileName, std::string_view account, std::string_view text) {
    if (account.empty() || account.find_first_of(" \n") != std::string_view::npos) {
        debugLog(kLogName, "No account to keep the draft for", account, 1);
        return false;
    }
    std::string contents;
    // A missing file holds no drafts yet; one that cannot be read is not overwritten, it may
    // hold the other accounts' drafts.
    if (!readWholeFile(fileName, contents) && ::access(fileName.c_str(), F_OK) == 0) {
        debugLog(kLogName, "Cannot read the drafts", fileName, 1);
        return false;
    }
    Drafts drafts = parsed(contents);
    if (text.empty()) {
        const auto found = drafts.find(account);
        if (found != drafts.end()) {
            drafts.erase(found);
        }
    } else {
        drafts.insert_or_assign(std::string(account), std::string(text));
    }
    if (!replaceFileDurably(fileName, formatted(drafts))) {
        debugLog(kLogName, "Error saving the draft", fileName, 1);
        return false;
    }
    debugLog(kLogName, "Draft saved", static_cast<std::int32_t>(text.size()), 2);
    return true;
}
