#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The messages of an open base in the order of their numbers. Every search, step, position and deletion
// takes logarithmic time, so that the work for one message does not grow with the base.
class NumberTable {
public:
    struct Entry {
        uint32_t Number = 0;
        uint32_t Place = 0; // where the engine finds the message: an offset or a record number
        bool Live = true;
    };

    // The entries may come in any order. Of two with one number, the earlier is the one that is found.
    void Assign(std::vector<Entry> entries);
    // For a number that is not below any live one.
    void Append(Entry entry);
    void Remove(const Entry& entry);

    // Deleted ones included.
    const std::vector<Entry>& All() const { return Entries; }
    uint32_t HighestEver() const { return Entries.empty() ? 0 : Entries.back().Number; }

    // These see only live entries, and give null or 0 when there is none.
    uint32_t Count() const { return LiveBefore(Entries.size()); }
    const Entry* Find(uint32_t number) const;
    const Entry* At(uint32_t position) const;
    uint32_t NumberAt(uint32_t position) const;
    const Entry* After(uint32_t number) const { return At(CountUpTo(number) + 1); }
    const Entry* Before(uint32_t number) const { return At(CountBelow(number)); }
    uint32_t PositionOf(uint32_t number) const { return Find(number) ? CountBelow(number) + 1 : 0; }
    uint32_t CountUpTo(uint32_t number) const;

private:
    uint32_t CountBelow(uint32_t number) const { return number == 0 ? 0 : CountUpTo(number - 1); }
    uint32_t LiveBefore(size_t index) const;
    void CountNext();

    std::vector<Entry> Entries;
    std::vector<uint32_t> Sums; // a Fenwick tree over Live
};
