#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The OAuth access token pair the service issued for one account.
struct UserKeys {
    std::string tokenKey;
    std::string tokenSecret;  // empty when it is in the keyring but could not be read
    // The secret is kept in the desktop's keyring, not in the file (data/account_secrets.h).
    bool secretInKeyring = false;
};

// The accounts that have signed in, by account name in ascending byte order, and their
// file: one "name key secret" line per account, the secret's place holding a mark when the
// secret is in the keyring.
class UserContainer {
public:
    using Map = std::map<std::string, UserKeys, std::less<>>;

    // Adds the accounts of the file; an account read replaces one of the same name.
    // False when the file cannot be read; the container is then unchanged.
    bool load(const std::string& fileName);
    // Writes the container into the file, merged with the file as it is now: another copy
    // of the program may have added accounts or signed one in again since this one read
    // it. Accounts stored here since the last save win over the file's; for any other name
    // the file's pair wins. The container then holds the merged accounts. Entries with an
    // empty field are left out of the file. The old file stays as it was unless the new one
    // was written completely.
    bool save(const std::string& fileName);
    // Both first remove the temporary files of saves that never finished. Both work under the
    // lock file "<file>.lock" beside the file (save creates it), so that copies of the
    // program change the file one at a time.

    // References to every account name in ascending order, valid until the container changes.
    void getUsers(std::vector<const char*>& names) const;

    // The stored pair for exactly this name, or nullptr.
    const UserKeys* findUser(std::string_view name) const;
    void storeUser(const std::string& name, const std::string& tokenKey,
                   const std::string& tokenSecret);
    // Stores the keys as they are, the secret's place included (data/account_secrets.h). Like
    // storeUser, the next save writes them over the file's.
    void storeKeys(const std::string& name, UserKeys keys);

    Map::const_iterator begin() const { return m_users.begin(); }
    Map::const_iterator end() const { return m_users.end(); }

    // Lets the user pick one of the stored accounts; the chosen name (held by the container,
    // valid until it changes) or nullptr when the dialog was closed without a choice.
    const char* selectUserDlg() const;

private:
    Map m_users;
    // The names stored since the last save, whose pairs the next save writes over the file's.
    std::set<std::string, std::less<>> m_stored;
};
