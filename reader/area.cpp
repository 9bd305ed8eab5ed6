/*
 * Turns a key into an area with its names, address and open base, trying the special bases before
 * the area records.
 */
#include "reader/area.h"

#include "msgbase/own_lines.h"
#include "records/areas/message_areas.h"
#include "records/config/config.h"
#include "records/support/text.h"

ReaderArea::ReaderArea(const TConfig& config, std::string_view key) :
    Key(key), Title(key), Address(OwnAddressText(config))
{
    for (const auto& [area, name] : SpecialAreaKeys) {
        if (EqualsNoCase(key, name)) {
            // The key was compared without regard to case, so the table's spelling replaces the
            // caller's.
            Key = Title = name;
            Special = area;
            Msg = OpenMsgBase(config, area);
            return;
        }
    }

    TMsgData record(config.SystemDirectory());
    // An unknown key leaves the key as title and Msg null.
    if (!record.Read(key))
        return;
    Title = record.Display.Str();
    EchoTag = record.EchoTag.Str();
    if (!record.Address.empty())
        Address = record.Address.Str();
    // A pass-through area would accept a message and keep nothing.
    if (record.Storage != StorageType::PassThrough)
        Msg = OpenMsgBase(config, record);
}

uint32_t CountAbove(TMsgBase& base, uint32_t number)
{
    // Next moves `number` on to the message found. With messages 3, 7 and 9, a number of 4 becomes
    // 7, the second of three: 3 - 2 + 1 = 2.
    return base.Next(number) ? base.Number() - base.UidToMsgn(number) + 1 : 0;
}
