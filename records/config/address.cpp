/*
 * Reads FidoNet addresses from text, prints them and keeps a list of them, stored in address.dat.
 * ParseText tries the quick ParsePlain first and takes the general way only when that declines. A
 * TAddress has two sides: the current address in its own fields, and the list with its cursor.
 * First and Next copy an entry into the fields; a change to the fields reaches the list only
 * through Update or Add.
 */
#include "records/config/address.h"

#include "records/support/format.h"
#include "records/support/record_file.h"
#include "records/support/text.h"

#include <optional>

namespace {

constexpr std::string_view FileName = "address.dat";

enum class Wildcards { No, Yes };

struct ParsedAddress {
    NetAddress Numbers;
    std::string_view Domain;
};

// The number that `rest` begins with, if `separator` occurs in it. `rest` then moves behind the separator.
uint16_t TakeNumberBefore(char separator, std::string_view& rest)
{
    const size_t position = rest.find(separator);
    // Without the separator `rest` stays whole for the next part: "5020/10" gives 0 for the zone,
    // and the search for '/' then still finds 5020.
    if (position == std::string_view::npos)
        return 0;
    const auto number = static_cast<uint16_t>(LeadingNumber(rest));
    rest.remove_prefix(position + 1);
    return number;
}

// An address of digits and at most one of each separator, in their order, as the general way below reads it.
// Every SEEN-BY word of every message that is tossed or sent is one, so it is read in a single pass.
std::optional<NetAddress> ParsePlain(std::string_view text)
{
    constexpr size_t MostDigits = 9; // far from the 64 bits of LeadingNumber
    enum Part { Zone, Net, Node, Point, None };
    uint16_t parts[None] = {};
    size_t stage = Zone, digits = 0; // the separators only go forwards: the next part is not below `stage`
    uint32_t number = 0;
    for (const char c : text) {
        if (IsDigit(c)) {
            if (++digits > MostDigits)
                return std::nullopt;
            number = number * 10 + (c - '0');
            continue;
        }
        // The number before a separator is the part that it ends.
        const Part ended = c == ':' ? Zone : c == '/' ? Net : c == '.' ? Node : None;
        // A separator that is repeated or out of order goes to the general way, while a skipped
        // one leaves its part 0. In "5020/10.3" the slash ends Net and moves `stage` to Node, then
        // the dot ends Node and moves it to Point.
        if (ended == None || ended < stage)
            return std::nullopt;
        parts[ended] = static_cast<uint16_t>(number);
        stage = ended + 1;
        number = digits = 0;
    }
    // The end of the text closes the last part, which is the point if a dot came before and else
    // the node: "2:5020" is node 5020 of net 0 in zone 2.
    parts[stage == Point ? Point : Node] = static_cast<uint16_t>(number);
    return NetAddress{parts[Zone], parts[Net], parts[Node], parts[Point]};
}

ParsedAddress ParseText(std::string_view rest, Wildcards wildcards)
{
    if (const auto plain = ParsePlain(rest))
        return {*plain};
    const auto isWildcard = [&](std::string_view word) {
        return wildcards == Wildcards::Yes && (word == "*" || EqualsNoCase(word, "all"));
    };
    const auto numberOf = [&](std::string_view word) {
        return isWildcard(word) ? NetAddress::Wildcard : static_cast<uint16_t>(LeadingNumber(word));
    };

    ParsedAddress parsed;
    NetAddress& address = parsed.Numbers;
    address.Zone = TakeNumberBefore(':', rest);
    address.Net = TakeNumberBefore('/', rest);
    address.Node = numberOf(rest);
    if (isWildcard(rest) && address.Net == 0)
        address.Net = NetAddress::Wildcard;

    if (const size_t at = rest.find('@'); at != std::string_view::npos) {
        parsed.Domain = rest.substr(at + 1);
        rest = rest.substr(0, at);
    }
    if (const size_t dot = rest.find('.'); dot != std::string_view::npos)
        address.Point = numberOf(rest.substr(dot + 1));
    return parsed;
}

ADDRESS MakeEntry(NetAddress address, std::string_view domain, uint16_t fakeNet)
{
    return {address.Zone, address.Net, address.Node, address.Point, FixedString<32>(domain), fakeNet};
}

} // namespace

std::string NetAddress::Text(std::string_view domain) const
{
    std::string text = Format(Point != 0 ? "%u:%u/%u.%u" : "%u:%u/%u", Zone, Net, Node, Point);
    if (!domain.empty())
        text.append("@").append(domain);
    return text;
}

NetAddress ParseAddress(std::string_view text)
{
    return ParseText(text, Wildcards::No).Numbers;
}

NetAddress ParseAddressPattern(std::string_view text)
{
    return ParseText(text, Wildcards::Yes).Numbers;
}

void TAddress::Clear()
{
    *this = TAddress();
}

void TAddress::Parse(std::string_view text)
{
    const ParsedAddress parsed = ParseText(text, Wildcards::Yes);
    SetCurrent(parsed.Numbers, parsed.Domain, 0);
    // Rebuilt from the numbers, not copied from the text: "5020/10" becomes "0:5020/10", and a
    // wildcard shows as 65535.
    String = Text(Domain);
}

bool TAddress::Add(NetAddress address, std::string_view domain)
{
    if (Contains(address)) {
        List.Last();
        return false;
    }
    List.Add(MakeEntry(address, domain, 0));
    return true;
}

bool TAddress::Add(std::string_view text)
{
    const ParsedAddress parsed = ParseText(text, Wildcards::No);
    SetCurrent(parsed.Numbers, parsed.Domain, 0);
    return Add();
}

bool TAddress::Add()
{
    // FakeNet is not handed on: the new entry gets 0, and Update is what stores the current value.
    return Add(Numbers(), Domain);
}

bool TAddress::First()
{
    // Blanked first, so that an empty list leaves zeros behind. Next has no such step and keeps
    // the last entry when it reaches the end.
    SetCurrent({}, "", 0);
    String.clear();
    return MakeCurrent(List.First());
}

bool TAddress::Next()
{
    return MakeCurrent(List.Next());
}

void TAddress::Update()
{
    List.Replace(MakeEntry(Numbers(), Domain, FakeNet));
    String = Text(Domain);
}

void TAddress::Delete()
{
    List.Remove();
}

bool TAddress::Contains(NetAddress address) const
{
    return std::ranges::any_of(List, [&](const ADDRESS& entry) { return entry.Numbers() == address; });
}

NetAddress TAddress::Main() const
{
    return List.empty() ? NetAddress{} : List.begin()->Numbers();
}

NetAddress TAddress::WithZone(NetAddress address) const
{
    if (address.Zone == 0)
        address.Zone = Main().Zone;
    return address;
}

bool TAddress::Load(std::string_view directory)
{
    List.Clear();
    return Merge(directory);
}

bool TAddress::Merge(std::string_view directory)
{
    // Entries go in behind those already listed, without the duplicate check of Add. A missing
    // file adds nothing and returns false.
    const auto bytes = ReadFile(JoinPath(directory, FileName));
    for (const ADDRESS& entry : ParseRecords<ADDRESS>(bytes.value_or("")))
        List.Add(entry);
    return bytes.has_value();
}

bool TAddress::Save(std::string_view directory) const
{
    return ReplaceFile(JoinPath(directory, FileName), JoinRecords(List));
}

void TAddress::SetCurrent(NetAddress address, std::string_view domain, uint16_t fakeNet)
{
    static_cast<NetAddress&>(*this) = address;
    Domain = domain;
    FakeNet = fakeNet;
}

bool TAddress::MakeCurrent(const ADDRESS* entry)
{
    if (!entry)
        return false;
    SetCurrent(entry->Numbers(), entry->Domain, entry->FakeNet);
    String = Text(Domain);
    return true;
}
