#pragma once

#include "records/support/file.h"

#include <functional>
#include <map>
#include <optional>

// The mail that was taken from POP3 mailboxes, by the names that their servers give it, while a server may still
// hold it: from just before it is stored here until the server has confirmed its deletion. A fetch that was
// killed before that leaves the mail on the server, and the next one only deletes what is stored. The file
// fetched.dat of the system directory holds a line "+ name 0 mailbox" for mail that is on disk here, and
// "? name highest mailbox" for mail that was being stored into a base whose highest number was `highest`.
// Hold the gateways' lock.
class FetchedMail {
public:
    explicit FetchedMail(std::string_view directory);

    // Whether it is on disk here.
    bool Has(std::string_view mailbox, std::string_view name) const;
    // For mail that a kill may have caught while it was stored: the highest number of the base before it.
    std::optional<uint32_t> StoredAbove(std::string_view mailbox, std::string_view name) const;

    // Before the mail is stored.
    [[nodiscard]] bool Begin(std::string_view mailbox, std::string_view name, uint32_t highest);
    // Once it is on disk, and before it may be deleted: on disk too when this returns true.
    [[nodiscard]] bool Add(std::string_view mailbox, std::string_view name);
    // Once the server has carried out the mailbox's deletions: what it still holds is kept.
    [[nodiscard]] bool Forget(std::string_view mailbox, const std::function<bool(std::string_view name)>& staying);

private:
    using Key = std::pair<std::string, std::string>; // mailbox, name
    struct Entry {
        bool Stored = false;
        uint32_t Highest = 0; // of the base, before a mail that is not known to be stored
    };

    void Take(char state, Key key, uint32_t highest);
    bool Append(char state, std::string_view mailbox, std::string_view name, uint32_t highest);
    bool Open();

    std::string Path;
    File Data;
    std::map<Key, Entry> Known;
    uint64_t Kept = 0; // the end of the last whole line
};
