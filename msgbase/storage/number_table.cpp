/*
 * Keeps entries sorted by number, with a Fenwick tree beside them that turns positions into
 * entries and numbers into counts. Removal only clears a flag and lowers counts, so entry and node
 * indexes go on matching.
 */
#include "msgbase/storage/number_table.h"

#include <algorithm>
#include <bit>

// Node n of the tree, counted from 1, holds the number of live entries among the Span(n) that end at n.
namespace {

size_t Span(size_t node)
{
    // The lowest set bit: node 6 (binary 110) gives 2 and so counts entries 5 and 6.
    return node & -node;
}

} // namespace

void NumberTable::Assign(std::vector<Entry> entries)
{
    Entries = std::move(entries);
    if (!std::ranges::is_sorted(Entries, {}, &Entry::Number))
        std::ranges::stable_sort(Entries, {}, &Entry::Number);
    Sums.clear();
    Sums.reserve(Entries.size());
    while (Sums.size() < Entries.size())
        CountNext();
}

void NumberTable::Append(Entry entry)
{
    // Dead entries at the tail would break the order. Their nodes can go too, since no earlier
    // node counts them.
    while (!Entries.empty() && !Entries.back().Live && Entries.back().Number >= entry.Number) {
        Entries.pop_back();
        Sums.pop_back();
    }
    Entries.push_back(entry);
    CountNext();
}

void NumberTable::Remove(const Entry& entry)
{
    // The index comes from the address, so the entry must be the one in the table, not a copy.
    const size_t index = &entry - Entries.data();
    Entries[index].Live = false;
    for (size_t node = index + 1; node <= Sums.size(); node += Span(node))
        --Sums[node - 1];
}

const NumberTable::Entry* NumberTable::Find(uint32_t number) const
{
    const Entry* entry = At(CountBelow(number) + 1);
    return entry && entry->Number == number ? entry : nullptr;
}

const NumberTable::Entry* NumberTable::At(uint32_t position) const
{
    if (position == 0)
        return nullptr;
    size_t passed = 0;
    for (size_t step = std::bit_floor(Sums.size()); step != 0; step /= 2) {
        // Skips a node whose whole count falls short of the position. With live flags 1, 0, 1 the
        // sums are 1, 1, 1: position 2 skips node 2, leaving 1, and stops at the third entry.
        if (passed + step <= Sums.size() && Sums[passed + step - 1] < position) {
            passed += step;
            position -= Sums[passed - 1];
        }
    }
    return passed < Entries.size() ? &Entries[passed] : nullptr;
}

uint32_t NumberTable::NumberAt(uint32_t position) const
{
    const Entry* entry = At(position);
    return entry ? entry->Number : 0;
}

uint32_t NumberTable::CountUpTo(uint32_t number) const
{
    return LiveBefore(std::ranges::upper_bound(Entries, number, {}, &Entry::Number) - Entries.begin());
}

uint32_t NumberTable::LiveBefore(size_t index) const
{
    uint32_t count = 0;
    for (size_t node = index; node != 0; node -= Span(node))
        count += Sums[node - 1];
    return count;
}

// Extends the tree to the first entry that it does not cover yet.
void NumberTable::CountNext()
{
    const size_t node = Sums.size() + 1;
    uint32_t count = Entries[node - 1].Live;
    // Node 4 adds nodes 3 and 2 to its own entry.
    for (size_t below = 1; below < Span(node); below *= 2)
        count += Sums[node - below - 1];
    Sums.push_back(count);
}
