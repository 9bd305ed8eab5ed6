/*
 * Finds the target of a bar move by ranking: NeighbourOf takes the item with the smallest
 * Remoteness key and searches on from there while what it lands on is unselectable. FirstItem and
 * LastItem borrow that search, starting from a made-up item before or after the rows.
 * NextWithLetter ignores positions and goes by index.
 */
#include "window/controls/menu_layout.h"

#include "records/support/text.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <tuple>

namespace {

int CentreOf(const BarItem& item)
{
    return item.Column + static_cast<int>(item.Text.size()) / 2;
}

// Orders items by how soon a move reaches them: first those ahead, and then those that need a wrap.
std::tuple<bool, int, int> Remoteness(const BarItem& item, const BarItem& from, BarMove move)
{
    // Left and Up negate the coordinates, so the smallest key wins for every move. Going up from
    // row 1 of rows 0 to 2, row 0 comes first and row 2 next, by wrapping.
    const int sign = move == BarMove::Right || move == BarMove::Down ? 1 : -1;
    const int row = sign * item.Row, column = sign * item.Column;
    if (move == BarMove::Left || move == BarMove::Right)
        return {std::pair(row, column) <= std::pair(sign * from.Row, sign * from.Column), row, column};
    return {row <= sign * from.Row, row, std::abs(CentreOf(item) - CentreOf(from))};
}

} // namespace

BarItem* FirstItem(std::span<BarItem> items)
{
    return NeighbourOf(items, {.Row = -1}, BarMove::Right);
}

BarItem* LastItem(std::span<BarItem> items)
{
    return NeighbourOf(items, {.Row = INT_MAX}, BarMove::Left);
}

BarItem* NeighbourOf(std::span<BarItem> items, const BarItem& from, BarMove move)
{
    const BarItem* last = &from;
    // An empty menu never gets as far as min_element, and a menu with nothing selectable ends
    // after as many steps as it has items.
    for (size_t steps = 0; steps < items.size(); ++steps) {
        // Backwards, so that a tie goes to the item defined later.
        BarItem& next = *std::ranges::min_element(items.rbegin(), items.rend(), {},
                                                  [&](const BarItem& item) { return Remoteness(item, *last, move); });
        if (!next.Has(ItemFlag::Unselectable))
            return &next;
        last = &next;
    }
    return nullptr;
}

BarItem* NextWithLetter(std::span<BarItem> items, const BarItem& from, char letter)
{
    // `from` must be an element of `items`, as its index comes from its address.
    const size_t start = &from - items.data();
    for (size_t step = 1; letter != 0 && step <= items.size(); ++step) {
        BarItem& item = items[(start + step) % items.size()];
        if (ToUpper(item.HotLetter) == ToUpper(letter) && !item.Has(ItemFlag::Unselectable))
            return &item;
    }
    return nullptr;
}
