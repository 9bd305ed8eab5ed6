#include "bbs/areas/area_listing.h"

#include "bbs/terminal/paged_list.h"

#include <iterator>

namespace {

constexpr int HeaderRows = 3;

bool Matches(const AreaItem& area, std::string_view pattern)
{
    return pattern.empty() || ContainsNoCase(area.Key, pattern) || ContainsNoCase(area.Display, pattern) ||
           ContainsNoCase(area.EchoTag, pattern) || ContainsNoCase(area.Newsgroup, pattern);
}

// The number of areas when none has the key.
size_t IndexOf(const AreaItems& areas, std::string_view key)
{
    const auto hasKey = [&](const AreaItem& area) { return EqualsNoCase(area.Key, key); };
    return std::ranges::find_if(areas, hasKey) - areas.begin();
}

} // namespace

TAreaListing::TAreaListing(const BbsContext& context, AreaTexts texts, AreaItems areas, std::string_view currentKey) :
    TListings(context), Texts(std::move(texts)), CurrentKey(currentKey), Items(areas), Areas(std::move(areas))
{
}

const AreaItem* TAreaListing::Find(std::string_view key, int distance) const
{
    const size_t index = IndexOf(Areas, key);
    return index < Areas.size() && index + distance < Areas.size() ? &Areas[index + distance] : nullptr;
}

void TAreaListing::Keep(std::string_view pattern)
{
    Items.clear();
    std::ranges::copy_if(Areas, std::back_inserter(Items),
                         [&](const AreaItem& area) { return Matches(area, pattern); });
}

std::optional<std::string> TAreaListing::Pick(std::string_view pattern)
{
    Keep(pattern);
    return Run() ? std::optional(Items[Current].Key) : std::nullopt;
}

void TAreaListing::PrintAll()
{
    const CodedText header = CodedText("\f") + Texts.Header;
    Keep({});
    Embedded.BufferedPrintf(header);
    PrintItems(header, HeaderRows);
}

void TAreaListing::PrintMatches(std::string_view pattern)
{
    if (std::ranges::any_of(Areas, [&](const AreaItem& area) { return Matches(area, pattern); }))
        PrintUnderHeader(pattern);
    else
        Embedded.Printf(Texts.NotAvailable);
}

void TAreaListing::PrintUnderHeader(std::string_view pattern)
{
    Keep(pattern);
    Embedded.BufferedPrintf(Texts.Header);
    PrintItems({}, NewPage);
}

void TAreaListing::PrintItems(const CodedText& pageHeader, int headerLines)
{
    TPagedList list(Embedded, HeaderRows);
    list.RepeatHeader(pageHeader, headerLines);
    for (size_t index = 0; index < Items.size() && list.Wanted(); ++index) {
        PrintLine(index);
        list.CountLine();
    }
    Embedded.UnbufferBytes();
}

size_t TAreaListing::Begin()
{
    if (const size_t index = IndexOf(Items, CurrentKey); index < Items.size())
        Current = index;
    return Items.size();
}

void TAreaListing::PrintTitles()
{
    Embedded.BufferedPrintf(CodedText("\f") + Texts.Titles);
    Embedded.BufferedPrintfAt(FooterRow(), 1, Texts.Footer);
}

void TAreaListing::PrintLine(size_t index)
{
    const AreaItem& area = Items[index];
    Embedded.BufferedPrintf(Texts.Line, area.Key, area.Count, area.Display);
}

void TAreaListing::PrintCursor(unsigned row)
{
    Embedded.PrintfAt(row, Texts.KeyColumn, Texts.Cursor, Items[Current].Key);
}

void TAreaListing::RemoveCursor(unsigned row)
{
    Embedded.BufferedPrintfAt(row, Texts.KeyColumn, Texts.Key, Items[Current].Key);
}
