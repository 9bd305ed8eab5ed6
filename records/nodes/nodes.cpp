#include "records/nodes/nodes.h"

#include "records/support/text.h"

namespace {

constexpr std::string_view NodelistsName = "nodelist.dat";

TAddress Parsed(std::string_view text)
{
    TAddress address;
    address.Parse(text);
    return address;
}

auto WithText(std::string_view address)
{
    return [address](const NODES& node) { return EqualsNoCase(node.Address, address); };
}

bool SortsAfter(const TAddress& a, const TAddress& b)
{
    return a.Numbers() != b.Numbers() ? a.Numbers() > b.Numbers() : stricmp(a.Domain, b.Domain) > 0;
}

void FillIfEmpty(auto& field, std::string_view value)
{
    if (field.empty())
        field = value;
}

NODELIST MakeEntry(std::string_view nodelist, std::string_view nodediff, uint16_t zone)
{
    return WithSize(NODELIST{0, zone, FixedString<64>(nodelist), FixedString<64>(nodediff)});
}

} // namespace

TNodes::TNodes(std::string_view directory) : RecordCursor(JoinPath(directory, "nodes.dat")), Directory(directory) {}

bool TNodes::Read(NetAddress address, std::string_view domain, NodeLookup lookup)
{
    const std::string text = address.Text(domain);
    New();
    Note(FirstThat(WithText(text)) ||
         FirstThat([&](const NODES& node) { return ParseAddressPattern(node.Address) == address; }));
    if (lookup == NodeLookup::RecordOnly || !ReadNodelist(address))
        return HasRecord;
    FillIfEmpty(Address, text);
    return true;
}

bool TNodes::Read(const TAddress& address, NodeLookup lookup)
{
    return Read(address.Numbers(), address.Domain, lookup);
}

bool TNodes::Read(std::string_view text, NodeLookup lookup)
{
    return Read(Parsed(text), lookup);
}

bool TNodes::ReadNodelist(NetAddress address)
{
    const auto listed = FindInNodelists(Directory, address);
    if (!listed)
        return false;
    FillIfEmpty(SystemName, listed->SystemName);
    FillIfEmpty(Location, listed->Location);
    FillIfEmpty(SysopName, listed->SysopName);
    SuspectPhone = Phone.empty() && listed->SuspectPhone;
    ListedAs = listed->Keyword;
    FillIfEmpty(Phone, listed->Phone);
    FillIfEmpty(NodelistFlags, listed->Flags);
    if (Speed == 0)
        Speed = listed->Speed;
    static_cast<NetAddress&>(*this) = address;
    return true;
}

bool TNodes::Note(bool found)
{
    if (found) {
        HasRecord = true;
        static_cast<NetAddress&>(*this) = ParseAddressPattern(Address);
    }
    return found;
}

void TNodes::New()
{
    RecordCursor::New();
    HasRecord = SuspectPhone = false;
    ListedAs.clear();
}

bool TNodes::Add()
{
    const TAddress address = Parsed(Address);
    Address = address.String;
    const auto insert = [&](std::vector<NODES>& nodes) {
        const auto later = [&](const NODES& node) { return SortsAfter(Parsed(node.Address), address); };
        nodes.insert(std::ranges::find_if(nodes, later), Fields());
        return true;
    };
    return Records.Edit(insert) && Read(address);
}

bool TNodes::Update()
{
    Address = Parsed(Address).String;
    const FileLock lock = Records.Lock();
    const auto stored = Records.Find([&](const NODES& node) { return node.Address == Address; });
    return stored && Records.Write(stored->Index, Fields());
}

bool TNodes::Delete()
{
    const std::string address = Address.Str();
    const bool deleted = DeleteThose(WithText(address));
    if (!Note(deleted ? Place.has_value() : FirstThat(WithText(address))))
        New();
    return deleted;
}

void TNodes::LoadNodelist()
{
    RecordFile<NODELIST> file(JoinPath(Directory, NodelistsName));
    file.Create();
    Nodelists.Clear();
    for (const NODELIST& entry : file.ReadAll().value_or(std::vector<NODELIST>{}))
        Nodelists.Add(entry);
}

bool TNodes::SaveNodelist() const
{
    std::string bytes;
    for (const NODELIST& entry : Nodelists)
        bytes += AsBytes(WithSize(entry));
    return ReplaceFile(JoinPath(Directory, NodelistsName), bytes);
}

void TNodes::AddNodelist(std::string_view nodelist, std::string_view nodediff, uint16_t zone)
{
    Nodelists.Add(MakeEntry(nodelist, nodediff, zone));
}

void TNodes::UpdateNodelist(std::string_view nodelist, std::string_view nodediff, uint16_t zone)
{
    Nodelists.Replace(MakeEntry(nodelist, nodediff, zone));
}

bool TNodes::LoadEntry(const NODELIST* entry)
{
    if (!entry)
        return false;
    NodelistZone = entry->Zone;
    Nodelist = entry->Nodelist;
    Nodediff = entry->Nodediff;
    return true;
}
