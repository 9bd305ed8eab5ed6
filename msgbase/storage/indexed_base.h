#pragma once

#include "msgbase/msg_base.h"
#include "msgbase/storage/number_table.h"

// A base whose counts, walks and positions all come from a table in memory.
class IndexedBase : public TMsgBase {
public:
    uint32_t Number() override { return Messages().Count(); }
    uint32_t Lowest() override { return Messages().NumberAt(1); }
    uint32_t Highest() override;
    bool Next(uint32_t& number) override { return StepTo(Messages().After(number), number); }
    bool Previous(uint32_t& number) override { return StepTo(Messages().Before(number), number); }
    uint32_t MsgnToUid(uint32_t position) override { return Messages().NumberAt(position); }
    uint32_t UidToMsgn(uint32_t number) override { return Messages().PositionOf(number); }

protected:
    using Entry = NumberTable::Entry;

    // Brings Table up to date with what others have done. On failure it is empty.
    virtual bool Refresh() = 0;
    const NumberTable& Messages();

    NumberTable Table;

private:
    static bool StepTo(const Entry* entry, uint32_t& number);
};
