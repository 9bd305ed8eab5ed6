#include "mailproc/echo/export_mark.h"
#include "mailproc/echo/export_packets.h"
#include "mailproc/echo/scan_record.h"
#include "mailproc/mail_processor.h"
#include "mailproc/pack/bundle.h"
#include "mailproc/pass_lock.h"
#include "msgbase/dupes.h"
#include "msgbase/open_base.h"
#include "records/areas/echotoss.h"

#include <utility>

// The state of one export.
struct TMailProcessor::Scan {
    Scan(const TConfig& config, TLog& log) :
        Data(config.SystemDirectory()), Links(config.SystemDirectory()), DupeBase(config.SystemDirectory()),
        Packets(config, log, ExportPackets::Writing::AtSync)
    {
    }

    TMsgData Data; // on the area in hand
    TEchoLink Links;
    TDupes DupeBase;
    ExportPackets Packets;
    bool AllAreas = false;
    // scanning.dat, once it covers what goes into the packets for the area in hand.
    ScanRecord Record;
    bool Recorded = false;
    // The record must stand until a pass finishes it, and so no further area is scanned.
    bool Stopped = false;
};

namespace {

// The list lines of one message, which name each link that gets it.
class LinkListing {
public:
    LinkListing(const PassDisplay& display, EchoArea& area, uint32_t number) :
        Display(display), Area(area), Number(number)
    {
    }

    void Add(const AreaLink& link)
    {
        if (!Display.IsShown())
            return;
        const uint32_t position = Area.Base->UidToMsgn(Number);
        Display.ShowProgress(position, Area.Base->Number());
        if (!Line.empty() && Line.size() + link.ShortAddress.size() <= Width)
            return Display.UpdateLine("%s", Line.append(" ").append(link.ShortAddress));
        Line = Line.empty() ? Format("%6lu %-22.22s %-12.12s %s", position, Area.Record.EchoTag,
                                     StorageName(Area.Record.Storage), link.Address())
                            : Format("       %-22.22s %-12.12s %s", "", "", link.Address());
        Display.AddLine("%s", Line);
    }

private:
    static constexpr size_t Width = 68;

    const PassDisplay& Display;
    EchoArea& Area;
    uint32_t Number;
    std::string Line;
};

// Stands while a scan of all areas is under way.
constexpr std::string_view AllAreasMark = "scanall.dat";

// The mark is stored after so many messages, and the scan's record written once for each such batch. Each batch
// syncs every link's packet and the record, which costs the disk far more than writing the batch does, and what a
// kill takes back of it is written again in a moment.
constexpr uint32_t MessagesPerMark = 1000;

} // namespace

void TMailProcessor::Export()
{
    const FileLock pass = LockMailPass(Cfg, Log);
    if (!pass || FinishScan(Cfg, Log) != KilledScan::None || !FinishBundle(Cfg, Log))
        return;
    Display.ClearList();
    Display.ClearStatus();
    Log.Write("#Scanning messages");
    SentCount = 0;

    Scan scan(Cfg, Log);
    TEchotoss touched(Cfg.SystemDirectory());
    touched.Load();
    // A scan of all areas that a kill or a failure stopped is begun again by the next scan, whichever areas have
    // been named since.
    const std::string allAreas = Cfg.InSystemDirectory(AllAreasMark);
    scan.AllAreas = touched.Entries().empty() || Exists(allAreas);
    if (scan.AllAreas && !Exists(allAreas) && !ReplaceFile(allAreas, "")) {
        Log.Write("!Unable to write %s", allAreas);
        return Display.ClearStatus();
    }
    // Tags of areas without a base to scan, which go out of the file together. Each other goes once its mail is sent.
    TEchotoss passedOver(Cfg.SystemDirectory());
    for (const std::string& tag : touched.Entries()) {
        if (!scan.Data.ReadEcho(tag) || scan.Data.Storage == StorageType::PassThrough)
            passedOver.Add(tag);
        else if (!scan.Stopped && !scan.AllAreas)
            ScanArea(scan);
    }
    for (bool more = scan.AllAreas && scan.Data.First(); more && !scan.Stopped; more = scan.Data.Next()) {
        // What waits in such an area is named, so that the next scan sends it whatever areas it scans.
        if (scan.Data.IsEchoMail() && !ScanArea(scan) && !TEchotoss::AddArea(Cfg.SystemDirectory(), scan.Data.EchoTag))
            Log.Write("!Unable to write echotoss.log");
    }
    if (!scan.DupeBase.Save())
        Log.Write("!Unable to save the duplicate database");
    if (!passedOver.Withdraw())
        Log.Write("!Unable to write echotoss.log");
    if (scan.AllAreas && !scan.Stopped && !RemoveFile(allAreas))
        Log.Write("!Unable to remove %s", allAreas);

    Log.Write(SentCount != 0 ? "+%lu ECHOmail message(s) forwarded" : "+No ECHOmail messages forwarded", SentCount);
    Display.ClearStatus();
}

// False when mail is left that the next export should try again. Its area stays named in echotoss.log.
bool TMailProcessor::ScanArea(Scan& scan)
{
    if (scan.Data.Storage == StorageType::PassThrough)
        return true;
    Display.ShowActivity("Scanning %s", scan.Data.EchoTag);
    // Links that cannot be read must not pass for none, which would move the mark past everything.
    if (!scan.Links.Load(scan.Data.EchoTag) && !scan.Links.IsComplete()) {
        Log.Write("!Unable to read the links of %s", scan.Data.EchoTag);
        return false;
    }
    EchoArea area(Cfg, scan.Data, scan.Links);
    const bool locked = area.Base && area.Base->Lock();
    if (area.HeldElsewhere || (area.Base && !locked && area.Base->HeldElsewhere())) {
        Log.Write("!%s is locked by another program: its mail is kept for the next scan",
                  LocationOf(Cfg, area.Record).Path);
        return false;
    }
    if (!locked || (area.Record.Storage == StorageType::Msg && !VacateMarkMessage(*area.Base))) {
        Log.Write("!Unable to open %s (%s)", area.Record.Path, area.Record.EchoTag);
        return false;
    }

    uint32_t mark = MarkOf(scan, *area.Base);
    if (area.Links.empty())
        mark = area.Base->Highest();
    const bool complete = ExportAfter(scan, area, mark);
    if (!scan.Stopped) {
        if (!StoreMark(scan.Data, *area.Base, mark)) {
            Log.Write("|Unable to store the export mark of %s", area.Record.EchoTag);
            // The record puts the mark and the packets back together, once a pass finishes it.
            scan.Stopped = scan.Recorded;
        } else if (scan.Recorded) {
            // Should it stay, it takes back no more than the area's last batch, and the mark with it.
            std::ignore = RemoveScanRecord(Cfg, Log);
        }
    }
    scan.Recorded = false;
    // While the base is locked, no line can add a message that this scan has not seen.
    const bool sent = complete && !scan.Stopped;
    if (sent)
        Forget(area.Record.EchoTag);
    area.Base->UnLock();
    return sent;
}

void TMailProcessor::Forget(std::string_view tag)
{
    if (!TEchotoss::RemoveArea(Cfg.SystemDirectory(), tag))
        Log.Write("!Unable to write echotoss.log");
}

uint32_t TMailProcessor::MarkOf(Scan& scan, TMsgBase& base)
{
    uint32_t mark = 0;
    if (!base.GetHWM(mark)) {
        scan.Data.ReRead(); // packing lowers the mark, and may have run until the base was locked
        mark = scan.Data.HighWaterMark;
    }
    // What the record knows belongs to its own mark, and another program may have moved the one that a base keeps.
    const uint32_t id = scan.Data.HighWaterMark == mark ? scan.Data.MarkedMessage.Value() : 0;
    if (const std::optional<uint32_t> moved = MovedMark(base, mark, id)) {
        Log.Write("!Found HWM error: %lu / %lu (%s)", mark, *moved, scan.Data.Path);
        mark = *moved;
    }
    const uint32_t highest = base.Highest();
    if (highest < mark) {
        Log.Write("!Found HWM error: %lu / %lu (%s)", mark, highest, scan.Data.Path);
        mark = highest;
    }
    if (scan.AllAreas)
        Display.ShowProgress(mark, highest);
    else
        Display.ShowProgress(base.UidToMsgn(mark), base.Number());
    return mark;
}

// The mark moves over the messages whose copies are all on disk, and is stored after each batch. Before the first
// copy of a batch goes into a packet, the scan's record says how to take the batch back, and once the batch is on
// disk it names the batch's mark, which is then stored: so a kill sends nothing twice. False when mail is left.
bool TMailProcessor::ExportAfter(Scan& scan, EchoArea& area, uint32_t& mark)
{
    TMsgBase& base = *area.Base;
    const std::string_view tag = area.Record.EchoTag;
    std::vector<const EchoRoute*> links; // that may get mail
    for (const AreaLink& link : area.Links) {
        if (!link.SendOnly)
            links.push_back(&link.Route);
    }
    scan.Record = {std::string(tag), mark, MarkedMessageId(base, mark), {}};
    Forwarded unsynced;
    uint32_t reached = mark, sent = 0;
    bool synced = true;
    // The last batch needs no record of its mark, which is stored at once.
    const auto commit = [&](bool last) {
        synced = scan.Packets.Sync();
        if (!synced) {
            TakeBack(scan);
            return false;
        }
        if (scan.Recorded && !last && !RecordMark(scan, base, reached, links))
            return false;
        mark = reached;
        sent += std::exchange(unsynced.Copies, 0);
        return true;
    };
    for (uint32_t number = mark, walked = 0; unsynced.Complete && base.Next(number); ++walked) {
        // A batch ends where the next begins, so that an area whose mail ends with a batch commits it once.
        if (walked != 0 && walked % MessagesPerMark == 0) {
            if (!commit(false))
                break;
            // What fails here is tried again at the next mark, and at the end.
            if (!StoreMark(scan.Data, base, mark))
                Log.Write("|Unable to store the export mark of %s", tag);
            if (!scan.DupeBase.Save())
                Log.Write("!Unable to save the duplicate database");
        }
        if (Display.IsShown())
            Display.ShowProgress(base.UidToMsgn(number), base.Number());
        const std::span<const EchoRoute* const> routes = ReadyToForward(area, number);
        const size_t copies = routes.empty() || !RecordBatch(scan, links) ? 0 : scan.Packets.Add(routes, base);
        unsynced = {static_cast<uint32_t>(unsynced.Copies + copies), copies == routes.size()};
        if (unsynced.Complete)
            reached = number;
        // Should our own message come back, it is a duplicate.
        if (base.Local && !scan.DupeBase.Check(tag, base))
            scan.DupeBase.Add(tag, base);
    }
    if (synced && !scan.Stopped && unsynced.Complete)
        commit(true);
    else if (synced && !scan.Stopped)
        TakeBackIncomplete(scan);

    SentCount += sent;
    if (sent != 0)
        Log.Write(":   %-20.20s (Sent=%04lu)", tag, sent);
    return synced && unsynced.Complete && !scan.Stopped;
}

// Before the first copy of a batch goes into a packet: the area's mark and where the packets of its links end.
// False when the batch must not be written.
bool TMailProcessor::RecordBatch(Scan& scan, std::span<const EchoRoute* const> links)
{
    if (scan.Recorded)
        return true;
    auto lengths = scan.Packets.Lengths(links);
    if (!lengths)
        return false;
    scan.Record.Packets = std::move(*lengths);
    scan.Recorded = WriteScanRecord(Cfg, Log, scan.Record);
    scan.Stopped = !scan.Recorded;
    return scan.Recorded;
}

// Once a batch is on disk: the record names its mark, and covers the next batch.
bool TMailProcessor::RecordMark(Scan& scan, TMsgBase& base, uint32_t mark, std::span<const EchoRoute* const> links)
{
    // Otherwise the record as it stands takes the batch back.
    auto lengths = scan.Packets.Lengths(links);
    scan.Stopped = !lengths;
    if (lengths) {
        ScanRecord record{scan.Record.Tag, mark, MarkedMessageId(base, mark), std::move(*lengths)};
        scan.Stopped = !WriteScanRecord(Cfg, Log, record);
        if (!scan.Stopped)
            scan.Record = std::move(record);
    }
    return !scan.Stopped;
}

// After a failed sync the packets may hold some of the batch, which may or may not be on disk: they are cut back to
// where it began, and the mark stays there.
void TMailProcessor::TakeBack(Scan& scan)
{
    scan.Stopped = scan.Recorded && !CutBack(scan.Record.Packets);
    if (scan.Stopped)
        Log.Write("!Unable to take back what went into the links' packets for %s", scan.Record.Tag);
}

// A message that some links' packets took and another's could not goes to all of them again, and so does the batch:
// it is taken back once what the packets gather is in their files.
void TMailProcessor::TakeBackIncomplete(Scan& scan)
{
    std::ignore = scan.Packets.Sync();
    scan.Packets.Forget();
    TakeBack(scan);
}

// Every link that gets the message gets the same text, which names all the links as having seen it.
TMailProcessor::Forwarded TMailProcessor::ExportEchoMail(EchoArea& area, uint32_t number, ExportPackets& packets)
{
    const std::span<const EchoRoute* const> routes = ReadyToForward(area, number);
    const size_t copies = routes.empty() ? 0 : packets.Add(routes, *area.Base);
    return {static_cast<uint32_t>(copies), copies == routes.size()};
}

std::span<const EchoRoute* const> TMailProcessor::ReadyToForward(EchoArea& area, uint32_t number)
{
    TMsgBase& message = *area.Base;
    if (message.IsMarkMessage(number) || !message.Read(number, WholeLines))
        return {};
    EchoTrail& trail = area.Trail;
    trail.SeenBy.Clear();
    trail.Path.Clear();
    trail.TakeFrom(message.Text);

    // Chosen before any is entered: SEEN-BY knows no zones, and two links may differ in nothing else.
    std::vector<const AreaLink*>& receivers = area.Receivers;
    receivers.clear();
    for (const AreaLink& link : area.Links) {
        if (link.Wants(message) && !trail.SeenBy.Contains(link.Numbers()))
            receivers.push_back(&link);
    }
    if (receivers.empty())
        return {};
    for (const AreaLink& link : area.Links)
        trail.SeenBy.Add(link.Numbers());
    PrepareForExport(message, trail, Cfg, area.Record);

    LinkListing listing(Display, area, number);
    std::vector<const EchoRoute*>& routes = area.Routes;
    routes.clear();
    for (const AreaLink* link : receivers) {
        listing.Add(*link);
        routes.push_back(&link->Route);
    }
    return routes;
}
