#include "data/user_container.h"

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "data/account_secrets.h"
#include "data/file_lock.h"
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

std::string lockFileOf(const std::string& fileName) {
    return fileName + ".lock";
}

// One line of the file as it is written: the secret's word may be the keyring's mark.
struct AccountRecord {
    std::string name;
    std::string tokenKey;
    std::string secretWord;
};

// The records of a file's contents, in file order. Words are taken three at a time; a
// trailing group of one or two words is dropped.
std::vector<AccountRecord> recordsOf(std::string_view contents) {
    std::vector<AccountRecord> records;
    WordReader words(contents);
    std::string_view name, tokenKey, secretWord;
    while (words.next(name) && words.next(tokenKey) && words.next(secretWord)) {
        records.push_back({std::string(name), std::string(tokenKey), std::string(secretWord)});
    }
    return records;
}

}  // namespace

bool UserContainer::load(const std::string& fileName) {
    debugLog("UserContainer", "Loading user...", fileName, 0);
    std::string contents;
    {
        // Under the lock no other copy is half-way through a save, whose temporary file would
        // look like a stale one. Without it (a folder this copy cannot write) nothing could be
        // removed anyway.
        const FileLock lock(lockFileOf(fileName), FileLock::Mode::Shared);
        removeStaleTemporaries(fileName, "UserContainer");
        if (!readWholeFile(fileName, contents)) {
            debugLog("UserContainer", "Error loading users", "", 1);
            return false;
        }
    }
    // Secrets kept in the keyring are asked for after the lock is let go: the keyring may
    // take its time, and another copy may want to save meanwhile.
    for (const AccountRecord& record : recordsOf(contents)) {
        debugLog("UserContainer", "Loaded", record.name, 2);
        m_users.insert_or_assign(record.name,
                                 keysOfRecord(record.name, record.tokenKey, record.secretWord));
    }
    debugLog("UserContainer", "Loading user done", "", 2);
    return true;
}

bool UserContainer::save(const std::string& fileName) {
    debugLog("UserContainer", "Saving user...", fileName, 0);
    // Another copy of the program reads, merges and writes the file only after this one.
    const FileLock lock(lockFileOf(fileName), FileLock::Mode::Exclusive);
    if (!lock.held()) {
        debugLog("UserContainer", "Error saving user", "", 0);
        return false;
    }
    // The file as it is now: accounts another copy added or signed in again since this one
    // read it are this one's too from now on, saved or not. Only a record that differs from
    // this copy's asks the keyring for its secret.
    std::string current;
    if (readWholeFile(fileName, current)) {
        for (const AccountRecord& record : recordsOf(current)) {
            if (m_stored.count(record.name) != 0) {
                continue;
            }
            const auto known = m_users.find(record.name);
            if (known != m_users.end() && known->second.tokenKey == record.tokenKey &&
                secretWordOf(known->second) == record.secretWord) {
                continue;
            }
            m_users.insert_or_assign(record.name,
                                     keysOfRecord(record.name, record.tokenKey, record.secretWord));
        }
    }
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
    m_stored.clear();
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
    m_stored.insert(name);
}

void UserContainer::storeKeys(const std::string& name, UserKeys keys) {
    m_users.insert_or_assign(name, std::move(keys));
    m_stored.insert(name);
}
