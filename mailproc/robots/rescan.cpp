#include "mailproc/echo/export_packets.h"
#include "mailproc/echo/scan_record.h"
#include "mailproc/own_address.h"
#include "mailproc/pack/bundle.h"
#include "mailproc/pass_lock.h"
#include "mailproc/robots/area_manager.h"
#include "msgbase/open_base.h"

void TAreaManager::Rescan(std::string_view tag, std::string_view address)
{
    TMsgData area(Cfg.SystemDirectory());
    if (!area.ReadEcho(tag) || !StoresMessages(area.Storage))
        return;
    const FileLock pass = LockMailPass(Cfg, Log);
    if (!pass || FinishScan(Cfg, Log) == KilledScan::PacketsWait || !FinishBundle(Cfg, Log))
        return;
    const auto base = OpenMsgBase(Cfg, area);
    if (!base)
        return;

    const EchoRoute route(Cfg, area, ParseInOwnZone(Cfg.Addresses, address));
    ExportPackets packets(Cfg, Log);
    base->Lock();
    // The first message of a *.MSG area holds its mark.
    for (uint32_t number = area.Storage == StorageType::Msg ? 1 : 0; base->Next(number);) {
        if (!base->Read(number, WholeLines))
            continue;
        EchoTrail trail;
        base->Text.RemoveIf([&](const std::string& line) { return trail.Take(line); });
        trail.SeenBy.Add(route.Destination);
        PrepareForExport(*base, trail, Cfg, area);
        if (!packets.Add(route, *base))
            break;
    }
    base->UnLock();
    std::ignore = packets.Sync();
}
