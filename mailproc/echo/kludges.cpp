/*
 * Keeps a list of addresses that differ in more than their zone, and a current entry, which is the
 * object's own base-class part. Lookups go through PlaceOf, whose result is both where an address
 * stands and where a new one is inserted. MoveTo loads an entry into the object together with its
 * texts. Adding changes the current address and position, but Text and Short stay as they were
 * until the next move.
 */
#include "mailproc/echo/kludges.h"

#include "records/support/text.h"

#include <charconv>

namespace {

constexpr uint64_t WithoutZone(NetAddress address)
{
    return uint64_t{address.Net} << 32 | uint64_t{address.Node} << 16 | address.Point;
}

// Every message that is tossed or sent has its trail written anew.
void AppendNumber(std::string& text, uint16_t number)
{
    // Five digits hold the largest uint16_t, 65535, so to_chars always has room.
    char digits[5];
    text.append(digits, std::to_chars(std::begin(digits), std::end(digits), number).ptr);
}

} // namespace

void AppendKludgeText(std::string& text, NetAddress entry, const NetAddress* previous)
{
    const bool sameNet = previous && previous->Net == entry.Net;
    if (!sameNet) {
        AppendNumber(text, entry.Net);
        text.push_back('/');
    }
    // Behind 999/10, 999/20 becomes "20" and 999/10.1 becomes ".1". A repeated node without a
    // point is still written, or nothing would be.
    if (!sameNet || previous->Node != entry.Node || entry.Point == 0)
        AppendNumber(text, entry.Node);
    if (entry.Point != 0) {
        text.push_back('.');
        AppendNumber(text, entry.Point);
    }
}

std::string KludgeText(NetAddress entry, const NetAddress* previous)
{
    std::string text;
    AppendKludgeText(text, entry, previous);
    return text;
}

void TKludges::New()
{
    static_cast<NetAddress&>(*this) = {};
}

void TKludges::Clear()
{
    List.clear();
    New();
}

bool TKludges::Add()
{
    Position = PlaceOf(*this);
    if (Position < List.size() && WithoutZone(List[Position]) == WithoutZone(*this))
        return false;
    List.insert(List.begin() + Position, *this);
    return true;
}

bool TKludges::Add(NetAddress address)
{
    static_cast<NetAddress&>(*this) = address;
    return Add();
}

bool TKludges::AddString(std::string_view text)
{
    bool added = false;
    // The words between blanks. Every SEEN-BY and PATH line of every message comes this way, so the blank is
    // looked for as a single character rather than as one of a set.
    for (size_t start = 0, end = 0; (start = text.find_first_not_of(' ', end)) != std::string_view::npos;) {
        end = std::min(text.find(' ', start), text.size());
        const std::string_view word = text.substr(start, end - start);
        NetAddress address = ParseAddress(word);
        // Each Add makes its address current, so "999/10 20 .1" gives 999/10, 999/20 and 999/20.1.
        if (address.Net == 0)
            address.Net = Net;
        if (word.starts_with('.'))
            address.Node = Node;
        added = Add(address);
    }
    return added;
}

bool TKludges::Contains(NetAddress address) const
{
    const size_t place = PlaceOf(address);
    return place < List.size() && WithoutZone(List[place]) == WithoutZone(address);
}

bool TKludges::Check(std::string_view address)
{
    const NetAddress wanted = ParseAddress(address);
    return Contains(wanted) && MoveTo(PlaceOf(wanted));
}

bool TKludges::First()
{
    return MoveTo(0);
}

bool TKludges::Next()
{
    return MoveTo(Position + 1);
}

void TKludges::Delete()
{
    // Position then stands at the entry that followed; the current address and texts are not
    // reloaded.
    if (Position < List.size())
        List.erase(List.begin() + Position);
}

size_t TKludges::PlaceOf(NetAddress address) const
{
    const uint64_t key = WithoutZone(address);
    // Without sorting, a search that finds nothing gives the end, so that Add appends.
    if (!Sort)
        return std::ranges::find(List, key, WithoutZone) - List.begin();
    // SEEN-BY lines arrive sorted, so most entries belong at the end.
    if (List.empty() || WithoutZone(List.back()) < key)
        return List.size();
    return std::ranges::lower_bound(List, key, {}, WithoutZone) - List.begin();
}

bool TKludges::MoveTo(size_t position)
{
    // A move past the end changes nothing: after a failed Next the current entry stays.
    if (position >= List.size())
        return false;
    Position = position;
    static_cast<NetAddress&>(*this) = List[position];
    Text = KludgeText(*this);
    Short = KludgeText(*this, position == 0 ? nullptr : &List[position - 1]);
    return true;
}
