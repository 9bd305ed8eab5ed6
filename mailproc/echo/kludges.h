#pragma once

#include "records/config/address.h"

#include <vector>

// The systems named by the SEEN-BY or the PATH lines of one echomail message, each of them once, and one
// current entry. These lines know no zones, so two addresses that differ only there are the same entry.
class TKludges : public NetAddress {
public:
    enum class Order { Sorted, AsAdded };

    explicit TKludges(Order order = Order::Sorted) : Sort(order == Order::Sorted) {}

    std::string Text;  // the current entry in full: "net/node", with ".point" unless that is 0
    std::string Short; // the same without what it shares with the entry before it

    void New();
    void Clear();

    // These return false for an address that is listed already. It becomes current either way.
    bool Add();
    bool Add(NetAddress address);
    // Adds the addresses of a text such as "999/10 20 .1 998/0". What a word leaves out is taken from the
    // current entry. The result is that of the last word.
    bool AddString(std::string_view text);

    bool Contains(NetAddress address) const;
    // Like Contains, and makes the entry current.
    bool Check(std::string_view address);

    bool First();
    bool Next();
    void Delete();

    const std::vector<NetAddress>& Entries() const { return List; }

private:
    // Where the address stands, or else where it belongs.
    size_t PlaceOf(NetAddress address) const;
    bool MoveTo(size_t position);

    bool Sort;
    std::vector<NetAddress> List;
    size_t Position = 0;
};

// An entry as it is written behind `previous`, or in full when there is none.
std::string KludgeText(NetAddress entry, const NetAddress* previous = nullptr);
// The same, behind `text`.
void AppendKludgeText(std::string& text, NetAddress entry, const NetAddress* previous = nullptr);
