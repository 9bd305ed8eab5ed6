#include "mailproc/echo/export_mark.h"
#include "mailproc/echo/export_packets.h"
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
        Packets(config, log, ExportPackets::Writing::AtSync), Held(config.SystemDirectory())
    {
    }

    TMsgData Data; // on the area in hand
    TEchoLink Links;
    TDupes DupeBase;
    ExportPackets Packets;
    bool AllAreas = false;
    TEchotoss Held; // areas whose base another program kept locked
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

constexpr uint32_t MarkMessage = 1; // of a *.MSG area

// The mark is stored after so many messages, which a kill then sends again at most.
constexpr uint32_t MessagesPerMark = 100;

// Another program may have put a real message where a *.MSG area keeps its mark. It gets a number that is
// exported.
bool VacateMarkMessage(TMsgBase& base)
{
    if (base.IsMarkMessage(MarkMessage) || !base.Read(MarkMessage, WholeLines))
        return true;
    return base.Add() && base.Sync() && base.Delete(MarkMessage);
}

// In the base where it keeps one, and in the area's record where it does not.
bool StoreMark(TMsgData& data, TMsgBase& base, uint32_t mark)
{
    const uint32_t id = MarkedMessageId(base, mark);
    const bool inRecord = data.Amend([&](MESSAGE& record) {
        record.HighWaterMark = mark;
        record.MarkedMessage = id;
    });
    return base.SetHWM(mark) && inRecord;
}

} // namespace

void TMailProcessor::Export()
{
    const FileLock pass = LockMailPass(Cfg, Log);
    if (!pass)
        return;
    FinishBundle(Cfg, Log);
    Display.ClearList();
    Display.ClearStatus();
    Log.Write("#Scanning messages");
    SentCount = 0;

    Scan scan(Cfg, Log);
    TEchotoss touched(Cfg.SystemDirectory()), scanned(Cfg.SystemDirectory());
    touched.Load();
    scan.AllAreas = touched.Entries().empty();
    for (const std::string& tag : touched.Entries()) {
        if (!scan.Data.ReadEcho(tag) || ScanArea(scan))
            scanned.Add(tag);
    }
    for (bool more = scan.AllAreas && scan.Data.First(); more; more = scan.Data.Next()) {
        if (scan.Data.IsEchoMail())
            ScanArea(scan);
    }
    if (!scan.DupeBase.Save())
        Log.Write("!Unable to save the duplicate database");
    // Those of a scan of all areas are scanned by the next scan too, whichever areas that has.
    const bool held = !scan.AllAreas || scan.Held.Entries().empty() || scan.Held.Merge();
    if (!scanned.Withdraw() || !held)
        Log.Write("!Unable to write echotoss.log");

    Log.Write(SentCount != 0 ? "+%lu ECHOmail message(s) forwarded" : "+No ECHOmail messages forwarded", SentCount);
    Display.ClearStatus();
}

// False when mail is left that the next export should try again.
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
        scan.Held.Add(area.Record.EchoTag);
        return false;
    }
    if (!locked || (area.Record.Storage == StorageType::Msg && !VacateMarkMessage(*area.Base))) {
        Log.Write("!Unable to open %s (%s)", area.Record.Path, area.Record.EchoTag);
        return true;
    }

    uint32_t mark = MarkOf(scan, *area.Base);
    if (area.Links.empty())
        mark = area.Base->Highest();
    const bool complete = ExportAfter(scan, area, mark);
    if (!StoreMark(scan.Data, *area.Base, mark))
        Log.Write("|Unable to store the export mark of %s", area.Record.EchoTag);
    area.Base->UnLock();
    return complete;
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

// The mark moves over the messages whose copies are all on disk, and is stored on the way, so that a kill
// sends few of them again. False when that is not all of them.
bool TMailProcessor::ExportAfter(Scan& scan, EchoArea& area, uint32_t& mark)
{
    TMsgBase& base = *area.Base;
    const std::string_view tag = area.Record.EchoTag;
    Forwarded unsynced;
    uint32_t reached = mark, sent = 0;
    bool synced = true;
    const auto sync = [&] {
        synced = scan.Packets.Sync();
        if (synced) {
            mark = reached;
            sent += std::exchange(unsynced.Copies, 0);
        }
        return synced;
    };
    for (uint32_t number = mark, walked = 1; unsynced.Complete && base.Next(number); ++walked) {
        if (Display.IsShown())
            Display.ShowProgress(base.UidToMsgn(number), base.Number());
        const Forwarded forwarded = ExportEchoMail(area, number, scan.Packets);
        unsynced = {unsynced.Copies + forwarded.Copies, forwarded.Complete};
        if (forwarded.Complete)
            reached = number;
        // Should our own message come back, it is a duplicate.
        if (base.Local && !scan.DupeBase.Check(tag, base))
            scan.DupeBase.Add(tag, base);
        if (walked % MessagesPerMark == 0 && unsynced.Complete) {
            if (!sync())
                break;
            // What fails here is tried again at the next mark, and at the end, where it is logged.
            StoreMark(scan.Data, base, mark);
            (void)scan.DupeBase.Save();
        }
    }
    if (synced)
        sync();

    SentCount += sent;
    if (sent != 0)
        Log.Write(":   %-20.20s (Sent=%04lu)", tag, sent);
    return synced && unsynced.Complete;
}

// Every link that gets the message gets the same text, which names all the links as having seen it.
TMailProcessor::Forwarded TMailProcessor::ExportEchoMail(EchoArea& area, uint32_t number, ExportPackets& packets)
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
    const size_t copies = packets.Add(routes, message);
    return {static_cast<uint32_t>(copies), copies == routes.size()};
}
