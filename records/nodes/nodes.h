#pragma once

#include "records/nodes/nodelist.h"
#include "records/support/record_cursor.h"

// One record of nodes.dat. The passwords are clear text because they are sent to the node: never log or
// show them.
struct NODES {
    FixedString<64> Address; // the key, as TAddress prints it
    FixedString<64> SystemName;
    FixedString<48> SysopName, Location;
    le32 Speed, Reserved1;
    FixedString<48> Phone, NodelistFlags;
    FixedString<32> DialCommand; // empty: the one for its flags, else the line's
    FixedString<32> SessionPassword, AreaMgrPassword;
    FixedString<9> OutPacketPassword, InPacketPassword;
    FixedString<32> TicPassword;
    uint8_t RemapMail = 0, Reserved2 = 0;
    uint8_t NewEchoMail = 0;      // its echomail may create areas
    FixedString<128> AreasFilter; // words that the tag of such an area must contain
    FixedString<16> Compressor;
    uint8_t ImportEMail = 0, UseEMailAddress = 0;
    FixedString<64> EMailAddress;
    FixedString<32> Pop3Password;
};
static_assert(sizeof(NODES) == 719);

enum class NodeLookup {
    RecordOnly,
    WithNodelist, // fills the empty descriptive fields, and also finds a node that is only listed
};

// What the system knows about other systems: the operator's records in nodes.dat, in address order, with the
// compiled nodelists behind them. It also keeps nodelist.dat. All lie in the nodelist directory.
class TNodes : public RecordCursor<NODES>, public NetAddress {
public:
    // False for a node that is only listed. Its passwords are empty, and it is authorised for nothing.
    bool HasRecord = false;
    // Phone comes from a nodelist line that held modem commands. Whatever is left of it, do not dial it.
    bool SuspectPhone = false;
    // The nodelist's keyword for the node, such as Down or Hold; empty when it is a plain node or not listed.
    std::string ListedAs;

    explicit TNodes(std::string_view directory = {});

    NetAddress Numbers() const { return *this; }

    bool First() { return Note(RecordCursor::First()); }
    bool Next() { return Note(RecordCursor::Next()); }
    bool Previous() { return Note(RecordCursor::Previous()); }

    // The record with this address text, else the first with the same four numbers: a domain never hides a
    // node's passwords. When nothing is found the fields are empty.
    bool Read(NetAddress address, std::string_view domain, NodeLookup lookup = NodeLookup::RecordOnly);
    bool Read(NetAddress address, NodeLookup lookup = NodeLookup::RecordOnly) { return Read(address, {}, lookup); }
    bool Read(const TAddress& address, NodeLookup lookup = NodeLookup::RecordOnly);
    bool Read(std::string_view text, NodeLookup lookup = NodeLookup::RecordOnly);
    bool ReadNodelist(NetAddress address);

    void New();
    // All three go by Address. To change a record, read it RecordOnly, or Update stores the listed data too.
    [[nodiscard]] bool Add();
    [[nodiscard]] bool Update();
    [[nodiscard]] bool Delete();

    // The lists to be compiled, in memory between LoadNodelist and SaveNodelist, and the current entry.
    TCollection<NODELIST> Nodelists;
    uint16_t NodelistZone = 0;
    FixedString<64> Nodelist, Nodediff;

    void LoadNodelist();
    [[nodiscard]] bool SaveNodelist() const;
    bool FirstNodelist() { return LoadEntry(Nodelists.First()); }
    bool NextNodelist() { return LoadEntry(Nodelists.Next()); }
    void AddNodelist(std::string_view nodelist, std::string_view nodediff, uint16_t zone);
    void UpdateNodelist(std::string_view nodelist, std::string_view nodediff, uint16_t zone);
    void DeleteNodelist() { Nodelists.Remove(); }

private:
    bool Note(bool found);
    bool LoadEntry(const NODELIST* entry);

    std::string Directory;
};
