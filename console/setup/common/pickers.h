#pragma once

// Choosing one record out of a list. What is chosen is a place in the list, never the text of a line, which
// may be cut short. A list without lines waits for a key and yields nothing.

#include "records/support/format.h"
#include "window/screen/screen.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Puts the cursor of any list or file on the entry with this number, counted from 0.
void GoToEntry(auto& list, size_t number)
{
    for (bool more = list.First(); more && number > 0; --number)
        more = list.Next();
}

// A list that is part of a dialog, with buttons beside it that add and remove entries.
struct SmallList {
    int FirstRow, Rows;    // in the dialog; further entries are seen only while picking
    Rect PickFrame;        // on the screen, over the list
    std::string BlankLine; // for the rows without an entry
    std::function<std::vector<std::string>()> Lines;

    void Draw() const;
    std::optional<size_t> Pick() const;

    // Lets the operator pick an entry, and makes it the current one of `list`.
    bool PickIn(auto& list) const
    {
        const auto number = Pick();
        if (number)
            GoToEntry(list, *number);
        return number.has_value();
    }
};

// For SmallList::Lines: one line for each of the entries, as they are at the time.
auto LinesOf(const auto& entries, auto line)
{
    return [&entries, line] {
        std::vector<std::string> lines;
        for (const auto& entry : entries)
            lines.push_back(line(entry));
        return lines;
    };
}

SmallList AddressList(int rows, Rect pickFrame, const auto& addresses)
{
    constexpr std::string_view Line = "%-17.17s";
    return {0, rows, pickFrame, Format(Line, ""),
            LinesOf(addresses, [=](const auto& entry) { return Format(Line, entry.Numbers().Text(entry.Domain)); })};
}

// A list in a window of its own, below a line of column headings.
struct ListWindow {
    std::string_view Title;
    Rect Frame;
    std::string Header;
};

struct ListEntry {
    std::string Key;
    std::string Line;                  // empty: the record is not listed
    std::vector<std::string> Searched; // the texts that a search looks into
};

// With a pattern, offers only the entries that contain it in any case. The bar starts on `currentKey`.
std::optional<size_t> PickFromList(const ListWindow& window, const std::vector<ListEntry>& entries,
                                   std::string_view currentKey, std::string_view pattern);
