#pragma once

#include "records/support/collection.h"
#include "records/support/fields.h"

#include <compare>

// The four numbers that identify a FidoNet system. A domain never makes two addresses differ.
struct NetAddress {
    static constexpr uint16_t Wildcard = 65535;

    uint16_t Zone = 0, Net = 0, Node = 0, Point = 0;

    // "zone:net/node", with ".point" unless that is 0, and with "@domain" when one is given.
    std::string Text(std::string_view domain = {}) const;

    NetAddress Boss() const { return {Zone, Net, Node, 0}; }

    auto operator<=>(const NetAddress&) const = default;
};

// Lenient: a missing part is 0, and a domain is passed over.
NetAddress ParseAddress(std::string_view text);
// The same, with "all" or "*" standing for every node or every point.
NetAddress ParseAddressPattern(std::string_view text);

// One entry of address.dat.
struct ADDRESS {
    le16 Zone, Net, Node, Point;
    FixedString<32> Domain;
    le16 FakeNet;

    NetAddress Numbers() const { return {Zone, Net, Node, Point}; }
};
static_assert(sizeof(ADDRESS) == 42);

// A list of addresses, and one current address with its text form. The system's own list is kept in
// address.dat, main address first.
class TAddress : public NetAddress {
public:
    uint16_t FakeNet = 0;
    FixedString<32> Domain;
    std::string String;

    NetAddress Numbers() const { return *this; }

    void Clear();
    // Sets the current address from a text, which may hold wildcards. Adds nothing.
    void Parse(std::string_view text);

    // These return false for an address that is listed already.
    bool Add(NetAddress address, std::string_view domain = {});
    bool Add(std::string_view text);
    bool Add();

    bool First();
    bool Next();
    // Stores the current address in the entry at the cursor.
    void Update();
    void Delete();

    // These look at the list and leave the cursor alone.
    const TCollection<ADDRESS>& Entries() const { return List; }
    bool Contains(NetAddress address) const;
    // The first entry; all zero when there is none.
    NetAddress Main() const;
    // An address without a zone lies in that of the first entry.
    NetAddress WithZone(NetAddress address) const;

    bool Load(std::string_view directory);
    bool Merge(std::string_view directory);
    [[nodiscard]] bool Save(std::string_view directory) const;

private:
    void SetCurrent(NetAddress address, std::string_view domain, uint16_t fakeNet);
    bool MakeCurrent(const ADDRESS* entry);

    TCollection<ADDRESS> List;
};
