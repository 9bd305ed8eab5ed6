// Fills a new base, reads it by position, purges and packs it, and prints the seconds that each step took.
//
//     msgbase_bench STORAGE PATH MESSAGES

#include "msgbase/open_base.h"
#include "records/support/text.h"

#include <chrono>
#include <cstdio>

namespace {

constexpr uint32_t MessagesInBatch = 25;

bool Fill(TMsgBase& base, uint32_t count)
{
    base.From = "Ann Author";
    base.To = "All";
    base.Subject = "A subject of ordinary length";
    base.FromAddress = "2:999/2";
    base.Written = base.Arrived = MDATE::Current();
    base.Text = {"\x01MSGID: 2:999/2 12345678"};
    for (int line = 0; line < 18; ++line)
        base.Text.Add(70, 'x');

    for (uint32_t added = 0; added < count; ++added) {
        if (added % MessagesInBatch == 0 && !(base.UnLock() && base.Lock()))
            return false;
        if (!base.Add() || base.UidToMsgn(base.Highest()) != added + 1)
            return false;
    }
    return base.UnLock();
}

bool ReadScattered(TMsgBase& base, uint32_t count)
{
    constexpr uint64_t Stride = 7919; // a prime, so that every position has its turn
    for (uint32_t step = 0; step < count; ++step) {
        if (!base.Read(base.MsgnToUid(step * Stride % count + 1), WholeLines))
            return false;
    }
    return true;
}

bool PurgeAndPack(TMsgBase& base, uint32_t count)
{
    bool purged = base.Lock();
    for (uint32_t number = 1; purged && number <= count; number += 2)
        purged = base.Delete(number);
    return base.UnLock() && purged && base.Pack() && base.Number() == count / 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const MsgBaseLocation location{static_cast<StorageType>(LeadingNumber(argv[1])), argv[2]};
    const auto count = static_cast<uint32_t>(LeadingNumber(argv[3]));
    for (const auto step : {Fill, ReadScattered, PurgeAndPack}) {
        const auto start = std::chrono::steady_clock::now();
        const auto base = OpenMsgBase(location);
        if (!base || !step(*base, count))
            return 1;
        std::printf("%f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Or the next step would pay for writing out what this one left in memory.
        if (!base->Sync())
            return 1;
    }
}
