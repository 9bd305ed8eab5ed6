#include "msgbase/marked_message.h"

#include "records/support/crc.h"
#include "records/support/format.h"

uint32_t MarkedMessageId(TMsgBase& base, uint32_t mark)
{
    if (mark == 0 || !base.ReadHeader(mark))
        return 0;
    // What a pack keeps of every message, whichever program packs.
    const MDATE& written = base.Written;
    const uint32_t id =
        StringCrc32(Format("%s\n%s\n%s\n%u %u %u %u %u %u", base.From, base.To, base.Subject, written.Year,
                           written.Month, written.Day, written.Hour, written.Minute, written.Second));
    return id == 0 ? 1 : id;
}

std::optional<uint32_t> MovedMark(TMsgBase& base, uint32_t mark, uint32_t id)
{
    if (id == 0 || MarkedMessageId(base, mark) == id)
        return std::nullopt;
    // Only after such a pack does this walk further than the mark's message; the mark then moves to where the
    // walk ended, and the next scan finds it in place.
    for (uint32_t number = std::min(mark, base.Highest() + 1); base.Previous(number);) {
        if (MarkedMessageId(base, number) == id)
            return number;
    }
    return std::nullopt;
}

bool StoreMark(TMsgData& data, TMsgBase& base, uint32_t mark)
{
    const uint32_t id = MarkedMessageId(base, mark);
    const bool inRecord = data.Amend([&](MESSAGE& record) {
        record.HighWaterMark = mark;
        record.MarkedMessage = id;
    });
    return base.SetHWM(mark) && inRecord;
}
