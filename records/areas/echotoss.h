#pragma once

#include "records/support/collection.h"
#include "records/support/fields.h"

#include <unordered_set>

// The tags of the areas that have new mail, kept in echotoss.log so that a scan can pass over all others. Every
// program that stores echomail names its area there, and the scan takes an area out once it has sent its mail.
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
    // Takes the set out of the file, and keeps what another line has added. The file goes with its last tag.
    [[nodiscard]] bool Withdraw() const;
    bool Delete() const;

    // Names the area in the file of the directory, unless it is named there already, under the file's lock and on
    // disk before this returns. Whoever stores echomail does this before the message goes into the base, with the
    // base locked: then a scan, which takes the area out with the base locked, cannot pass over the message.
    [[nodiscard]] static bool AddArea(std::string_view directory, std::string_view tag);
    // Takes the area out of the file, after a scan has sent all its mail.
    [[nodiscard]] static bool RemoveArea(std::string_view directory, std::string_view tag);

private:
    bool MakeCurrent(const std::string* tag);

    std::string FileName;
    TCollection<std::string> Tags;
    std::unordered_set<std::string> Known; // in upper case
};
