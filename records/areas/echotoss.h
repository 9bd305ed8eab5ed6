#pragma once

#include "records/support/collection.h"
#include "records/support/fields.h"

#include <unordered_set>

// The tags of the areas that have new mail, kept in echotoss.log so that a scan can pass over all others.
class TEchotoss {
public:
    explicit TEchotoss(std::string_view directory = {});

    FixedString<64> Tag; // set by First and Next

    // Adds the file's tags to the set. False when the file cannot be read.
    bool Load();
    // False for a tag that the set holds already, in whatever case.
    bool Add(std::string_view tag);
    void Clear();

    bool First();
    bool Next();
    const TCollection<std::string>& Entries() const { return Tags; }

    // Makes the file hold the set, and nothing else.
    [[nodiscard]] bool Save() const;
    // Puts the set into the file, and keeps what another line has written there.
    [[nodiscard]] bool Merge();
    // Takes the set out of the file, and keeps what another line has added. The file goes with its last tag.
    [[nodiscard]] bool Withdraw() const;
    bool Delete() const;

private:
    bool MakeCurrent(const std::string* tag);

    std::string FileName;
    TCollection<std::string> Tags;
    std::unordered_set<std::string> Known; // in upper case
};
