/*
 * Holds the links of one area in a list, with the current link in the object's own fields. Load
 * picks the links by the checksum of the upper-case tag; the walks, Check and the edits then work
 * on that list, and Save writes it back, but only if the load was complete. Change is the
 * exception and goes to the stored links.
 */
#include "records/areas/echo_links.h"

#include "records/support/crc.h"
#include "records/support/format.h"
#include "records/support/text.h"

namespace {

// What stands in front of the address in a word.
std::string_view MarksOf(std::string_view word)
{
    // Without a digit or dot the whole word is marks, so AddWord finds nothing left and skips it.
    return word.substr(0, word.find_first_of("0123456789."));
}

} // namespace

void ECHOLINK::SetNumbers(NetAddress address)
{
    Zone = address.Zone;
    Net = address.Net;
    Node = address.Node;
    Point = address.Point;
}

bool AreaLinks::Load(std::string_view tag)
{
    TagCrc = StringCrc32(strupr(tag));
    Complete = LoadList();
    return First();
}

bool AreaLinks::First()
{
    Before.reset();
    return SlotList::First();
}

bool AreaLinks::Next()
{
    // Taken first, since SlotList::Next overwrites the fields.
    const NetAddress before = Numbers();
    if (!SlotList::Next())
        return false;
    Before = before;
    return true;
}

std::string AreaLinks::ShortAddress() const
{
    if (!Before)
        return Address();
    if (Zone != Before->Zone)
        return Numbers().Text();
    // After 2:5/1, the link 2:5/1.2 gives .2, 2:5/3 gives 3 and 2:6/1 gives 6/1.
    if (Net == Before->Net && Node == Before->Node)
        return Format(".%u", Point);
    const std::string net = Net != Before->Net ? Format("%u/", Net) : "";
    return net + Format(Point != 0 ? "%u.%u" : "%u", Node, Point);
}

bool AreaLinks::Check(NetAddress address)
{
    return RecordList::Load(List.Find([&](const ECHOLINK& link) { return link.Numbers() == address; }));
}

bool AreaLinks::Check(std::string_view address)
{
    return Check(ParseAddressPattern(address.substr(MarksOf(address).size())));
}

void AreaLinks::Add()
{
    List.InsertBefore([&](const ECHOLINK& link) { return link.Numbers() > Numbers(); }, Fields());
}

bool AreaLinks::AddString(std::string_view text)
{
    bool added = false;
    for (const std::string_view word : SplitWords(text))
        added |= AddWord(word);
    return added;
}

bool AreaLinks::AddWord(std::string_view word)
{
    const std::string_view marks = MarksOf(word);
    word.remove_prefix(marks.size());
    if (word.empty())
        return false;

    TAddress address;
    address.Parse(word);
    // Missing parts come from the fields, which hold the link that the word before added or found,
    // so they are filled in before Check and New replace them. After 2:5/1, .2 becomes 2:5/1.2,
    // but 7 becomes 2:5/7.
    if (address.Zone == 0)
        address.Zone = Zone;
    if (address.Net == 0)
        address.Net = Net;
    if (word.starts_with('.'))
        address.Node = Node;
    if (Check(address.Numbers()))
        return false;

    const auto hasMark = [&](char mark) { return marks.find(mark) != std::string_view::npos; };
    New();
    SetNumbers(address);
    Domain = address.Domain;
    SendOnly = hasMark('<');
    ReceiveOnly = hasMark('>');
    PersonalOnly = hasMark('!');
    Add();
    return true;
}

bool AreaLinks::Update()
{
    return List.Replace(Fields());
}

bool AreaLinks::Change(std::string_view oldTag, std::string_view newTag)
{
    return SlotList::Change(StringCrc32(oldTag), StringCrc32(newTag));
}
