#pragma once

#include "msgbase/msg_base.h"

#include <optional>
#include <vector>

class OperatorPointers;
class TConfig;

// The list from which the operator picks an area, with the counts of all messages and of the unread ones.
// Counting opens every base, so it is done once, and again only when a toss has left arealist.rsn.
class TScan {
public:
    explicit TScan(const TConfig& config) : Cfg(config) {}

    // Opens on the current area, and returns the key of the one picked.
    std::optional<std::string> ChangeArea(std::string_view currentKey);
    // Keeps an area's counts in step with the operator's reading.
    void Update(std::string_view key, TMsgBase& base, uint32_t lastRead);

private:
    struct Entry {
        std::string Key, Description;
        uint32_t Messages = 0, New = 0;

        void Count(TMsgBase& base, uint32_t lastRead);
    };

    void CountAll();
    void CountAreas(OperatorPointers& pointers);
    // Leaves out an area whose base is null.
    void Add(std::string_view key, std::string_view description, TMsgBase* base, OperatorPointers& pointers);
    std::optional<size_t> Find(std::string_view key) const;

    const TConfig& Cfg;
    std::vector<Entry> Entries;
    bool Counted = false;
};
