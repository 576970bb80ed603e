#include "data/user_container.h"

#include <cstddef>
#include <string_view>
#include <utility>

#include "data/account_secrets.h"
#include "diag/debug_log.h"
#include "files/durable_file.h"

namespace {

bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Splits a text into words at any run of white space; line ends carry no meaning.
class WordReader {
public:
    explicit WordReader(std::string_view text) : m_rest(text) {}

    bool next(std::string_view& word) {
        std::size_t start = 0;
        while (start < m_rest.size() && isSeparator(m_rest[start])) {
            ++start;
        }
        std::size_t end = start;
        while (end < m_rest.size() && !isSeparator(m_rest[end])) {
            ++end;
        }
        word = m_rest.substr(start, end - start);
        m_rest.remove_prefix(end);
        return !word.empty();
    }

private:
    std::string_view m_rest;
};

}  // namespace

bool UserContainer::load(const std::string& fileName) {
    debugLog("UserContainer", "Loading user...", fileName, 0);
    removeStaleTemporaries(fileName, "UserContainer");
    std::string contents;
    if (!readWholeFile(fileName, contents)) {
        debugLog("UserContainer", "Error loading users", "", 1);
        return false;
    }
    // Words are taken three at a time; a trailing group of one or two words is dropped.
    WordReader words(contents);
    std::string_view name, tokenKey, tokenSecret;
    while (words.next(name) && words.next(tokenKey) && words.next(tokenSecret)) {
        m_users.insert_or_assign(std::string(name), keysOfRecord(name, tokenKey, tokenSecret));
        debugLog("UserContainer", "Loaded", name, 2);
    }
    debugLog("UserContainer", "Loading user done", "", 2);
    return true;
}

bool UserContainer::save(const std::string& fileName) const {
    debugLog("UserContainer", "Saving user...", fileName, 0);
    std::string contents;
    for (const auto& [name, keys] : m_users) {
        const std::string_view secret = secretWordOf(keys);
        if (name.empty() || keys.tokenKey.empty() || secret.empty()) {
            debugLog("UserContainer::save", "Skipping", name, 2);
            continue;
        }
        contents.append(name).append(1, ' ').append(keys.tokenKey).append(1, ' ');
        contents.append(secret).append(1, '\n');
    }
    removeStaleTemporaries(fileName, "UserContainer");
    if (!replaceFileDurably(fileName, contents)) {
        debugLog("UserContainer", "Error saving user", "", 0);
        return false;
    }
    debugLog("UserContainer", "Saving user done", "", 2);
    return true;
}

void UserContainer::getUsers(std::vector<const char*>& names) const {
    names.clear();
    for (const auto& entry : m_users) {
        debugLog("UserContainer::getUsers", "loop", "", 2);
        names.push_back(entry.first.c_str());
    }
}

const UserKeys* UserContainer::findUser(std::string_view name) const {
    const auto found = m_users.find(name);
    return found == m_users.end() ? nullptr : &found->second;
}

void UserContainer::storeUser(const std::string& name, const std::string& tokenKey,
                              const std::string& tokenSecret) {
    m_users.insert_or_assign(name, UserKeys{tokenKey, tokenSecret});
}

void UserContainer::storeKeys(const std::string& name, UserKeys keys) {
    m_users.insert_or_assign(name, std::move(keys));
}
