#pragma once

#include "records/config/address.h"
#include "records/support/slot_file.h"

// One slot of echolink.dat and fecholnk.dat: a system that exchanges one area with us.
struct ECHOLINK {
    le16 Free;
    le32 TagCrc; // of the area's tag in upper case
    le16 Zone, Net, Node, Point;
    FixedString<32> Domain;
    uint8_t SendOnly = 0;     // '<': it only feeds us
    uint8_t ReceiveOnly = 0;  // '>': we take nothing from it
    uint8_t PersonalOnly = 0; // '!': it gets only what is addressed to its sysop
    uint8_t Passive = 0;      // switched off at its own request
    uint8_t Skip = 0;         // a work mark: it does not get the message in hand

    NetAddress Numbers() const { return {Zone, Net, Node, Point}; }
    void SetNumbers(NetAddress address);
    // The full text, with the domain.
    std::string Address() const { return Numbers().Text(Domain); }
};
static_assert(sizeof(ECHOLINK) == 51);

// The links of one area, whose own fields are the current link. Entries() goes through them without the cursor.
// Save returns true for success.
class AreaLinks : public SlotList<ECHOLINK, &ECHOLINK::TagCrc> {
public:
    // Whether the area has a link; the first one is then current.
    bool Load(std::string_view tag);
    // False after a Load that could not read the file, since the list then lacks the stored links.
    bool IsComplete() const { return Complete; }
    // Refuses a list that is not complete.
    [[nodiscard]] bool Save() { return Complete && SlotList::Save(); }

    bool First();
    bool Next();
    // After Next, the address without the parts that it shares with the link before; after First, all of it.
    std::string ShortAddress() const;

    // Whether the address is linked, whatever its domain. That link becomes current.
    bool Check(NetAddress address);
    // The text may begin with marks.
    bool Check(std::string_view address);

    // Inserts the fields as a new link, in address order.
    void Add();
    // Adds the addresses in a text like "2:5/1 2 <3 !4.1 .2", each completed from the one before it. Those that are
    // linked already stay as they are. True when one was added.
    bool AddString(std::string_view text);
    // Stores the fields in the current link; false when there is none.
    bool Update();
    // Removes the current link from the list. The fields keep its values.
    void Delete() { List.Remove(); }

    // Moves the stored links to another tag. Both tags are taken as they are, so pass them in upper case.
    [[nodiscard]] bool Change(std::string_view oldTag, std::string_view newTag);

protected:
    using SlotList::SlotList;

private:
    bool AddWord(std::string_view word);

    std::optional<NetAddress> Before;
    bool Complete = true;
};

// The links of an echomail area.
class TEchoLink : public AreaLinks {
public:
    explicit TEchoLink(std::string_view directory = {}) : AreaLinks(JoinPath(directory, "echolink.dat")) {}
};

// The links of a file echo.
class TFilechoLink : public AreaLinks {
public:
    explicit TFilechoLink(std::string_view directory = {}) : AreaLinks(JoinPath(directory, "fecholnk.dat")) {}
};
