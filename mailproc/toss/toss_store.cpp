#include "mailproc/toss/toss_store.h"

#include "mailproc/toss/new_area.h"
#include "records/config/config.h"
#include "records/support/crc.h"
#include "records/support/text.h"

#include <ranges>
#include <utility>

namespace {

// A base takes up to five descriptors, and a process usually has 1,024.
constexpr size_t MaxOpenAreas = 128;

void ReportHeldElsewhere(TLog& log, std::string_view path)
{
    log.Write("!%s is locked by another program: its mail is kept for the next pass", path);
}

} // namespace

TossStore::TossStore(const TConfig& config, TLog& log) :
    DupeBase(config.SystemDirectory()), NetMailRing(config.SystemDirectory(), TDupes::NetMailFiles),
    SetAside(config.SystemDirectory()),
    Packets(config, log, ExportPackets::Writing::AtOnce, ExportPackets::Repeats::PassOver), Cfg(config), Log(log),
    Data(config.SystemDirectory()), Links(config.SystemDirectory()), Listed(ReadAreasBbs(config))
{
}

bool TossStore::Enter(std::string_view tag)
{
    Leave();
    const auto known = Areas.find(tag);
    OpenArea* open = known != Areas.end() ? &known->second : Open(tag);
    if (!open)
        return false;
    open->Changed = true;
    Current = &open->Area;
    if (Current->Base && !Current->HeldElsewhere && !Current->Base->Lock() && Current->Base->HeldElsewhere())
        KeepOut(*Current);
    return true;
}

bool TossStore::Create(std::string_view tag, NetAddress sender)
{
    Data.Struct2Class(DescribeNewArea(Cfg, tag, Listed, sender));
    BuildPath(Cfg.InSystemDirectory(DirectoryOf(Data.Path)));
    // The link comes first: an area without it would refuse its own sender's mail.
    Links.Load(tag);
    Links.AddString(sender.Text());
    if (!Links.Save() || !Data.Add()) {
        Log.Write("!Unable to create an area for %s", tag);
        return false;
    }
    Log.Write("*Created area [%s] %s from %s", Data.Key, tag, sender.Text());
    return Enter(tag);
}

bool TossStore::Announce()
{
    // A scan that is given only pass-through areas scans none, where a file without them would have it scan all.
    if (!Current || !Current->Base || Current->HeldElsewhere)
        return true;
    const std::string& tag = Current->Record.EchoTag.Str();
    if (Announced.contains(tag))
        return true;
    if (!TEchotoss::AddArea(Cfg.SystemDirectory(), tag))
        return false;
    Announced.insert(tag);
    return true;
}

void TossStore::Leave()
{
    if (const EchoArea* area = std::exchange(Current, nullptr); area && area->Base)
        Intact &= area->Base->UnLock();
}

TMsgBase* TossStore::StoreIn(SpecialArea special, const TMsgBase& message)
{
    TMsgBase* base = Special(special);
    if (base && base->Add(message))
        return base;
    if (base && base->HeldElsewhere())
        KeepOut(special);
    else if (base)
        Log.Write("!Unable to store a message in %s", LocationOf(Cfg, special).Path);
    return nullptr;
}

void TossStore::KeepOut(EchoArea& area)
{
    if (!std::exchange(area.HeldElsewhere, true))
        ReportHeldElsewhere(Log, LocationOf(Cfg, area.Record).Path);
}

void TossStore::KeepOut(SpecialArea special)
{
    if (HeldSpecials.insert(special).second)
        ReportHeldElsewhere(Log, LocationOf(Cfg, special).Path);
}

// Null when it cannot be opened, and while another program keeps it locked.
TMsgBase* TossStore::Special(SpecialArea special)
{
    if (HeldSpecials.contains(special))
        return nullptr;
    std::unique_ptr<TMsgBase>& base = Specials[special];
    if (!base) {
        bool heldElsewhere = false;
        base = OpenMsgBase(Cfg, special, &heldElsewhere);
        if (heldElsewhere) {
            KeepOut(special);
            return nullptr;
        }
        // Tried again at the next message, which may succeed where a full disk cut the making of a new base short.
        if (!base)
            Log.Write("!Unable to open %s", LocationOf(Cfg, special).Path);
        if (base && special == SpecialArea::NetMail)
            CatchUpRing(NetMailRing, TDupes::NetMailTag, MailRing::NetMail(), *base);
    }
    return base.get();
}

bool TossStore::IsDuplicate(std::string_view tag, const TMsgBase& message)
{
    const uint32_t identity = EchoMailIdentity(message);
    return DupeBase.Check(tag, identity) || SetAside.Has(MailRing::Echo(tag), identity);
}

bool TossStore::HasNetMail(const TMsgBase& message)
{
    return Special(SpecialArea::NetMail) && SetAside.Has(MailRing::NetMail(), NetMailIdentity(message));
}

void TossStore::NoteNetMail(const TMsgBase& message)
{
    const uint32_t identity = NetMailIdentity(message);
    NetMailRing.Add(TDupes::NetMailTag, identity);
    NoteStored({MailRing::NetMail(), identity});
}

bool TossStore::HasUserCopy(const TMsgBase& message) const
{
    return SetAside.Has(MailRing::UserMail(), NetMailIdentity(message));
}

void TossStore::NoteUserCopy(const TMsgBase& message)
{
    NoteStored({MailRing::UserMail(), NetMailIdentity(message)});
}

void TossStore::BeginPacket(std::optional<PacketKey> packet)
{
    Packet = packet;
    InHand.clear();
}

void TossStore::EndPacket(bool inFull)
{
    if (inFull)
        StoredInFull.push_back(*Packet);
    else
        SetAsideInHand();
    Packet.reset();
    InHand.clear();
}

void TossStore::SetAsideInHand()
{
    for (Identity& identity : InHand)
        StoredOfSetAside.push_back({*Packet, std::move(identity)});
    InHand.clear();
}

bool TossStore::Commit()
{
    Leave();
    // Every step runs, whichever fails.
    bool stored = SyncBases();
    const bool forwarded = Packets.Sync();
    stored &= forwarded && std::exchange(Intact, true);
    // Pass-through mail that has gone to the links must not go again when its packet is tossed again, nor
    // what went into whole bases from a packet that was set aside. What the rings are told must wait for
    // that, or the next pass would look for it in the bases no longer. What a base may have lost is found
    // there by the next pass. What went into the links' packets since the last commit may be on disk or not, so it
    // goes out of them again: the next toss of its packet sends it once.
    if (!forwarded && !Packets.TakeBack())
        Log.Write("!Unable to take back what went into the links' packets");
    bool kept = forwarded || SetAside.TakeBack();
    // A kill may come while the packets that were stored in full are removed, and leave some of them. What
    // names them is on disk before the rings are, so that they are never stored a second time. So is what the
    // packet in hand has brought so far, which is forgotten again if it is stored in full.
    if (Packet)
        SetAsideInHand();
    if (stored) {
        for (const auto& [packet, identity] : StoredOfSetAside)
            SetAside.Add(packet, identity.Ring, identity.Value);
        for (const std::optional<PacketKey>& packet : StoredInFull) {
            if (packet)
                SetAside.Stored(*packet);
        }
    }
    StoredOfSetAside.clear();
    StoredInFull.clear();
    kept &= SetAside.Keep();
    // An identity without its message would make a duplicate of the copy that was kept. One that is missing
    // can only let a message in twice, so the packets may go all the same.
    const bool keepRings = stored && kept;
    const auto commitRing = [&](TDupes& dupes) { return keepRings ? dupes.Save() : dupes.Discard(); };
    if (!kept) {
        Log.Write("!Unable to write setaside.dat");
        Unwritable = "setaside.dat";
    }
    if (!(commitRing(DupeBase) & commitRing(NetMailRing))) {
        Log.Write("!Unable to save the duplicate database");
        Unwritable = "dupes.dat";
    }
    StoreCounts();

    // A base that has lost something never syncs again.
    if (!stored) {
        Areas.clear();
        Specials.clear();
    }
    return stored;
}

TossStore::OpenArea* TossStore::Open(std::string_view tag)
{
    const auto record = Find(tag);
    if (!record)
        return nullptr;
    if (Areas.size() >= MaxOpenAreas) {
        Intact = Commit();
        Areas.clear();
    }
    OpenArea& open = Areas.emplace(tag, OpenArea{EchoArea(Cfg, *record, Links)}).first->second;
    if (open.Area.HeldElsewhere)
        ReportHeldElsewhere(Log, LocationOf(Cfg, *record).Path);
    else if (!open.Area.Base)
        Log.Write("!Unable to open %s (%s)", record->Path, tag);
    else
        CatchUpRing(DupeBase, tag, MailRing::Echo(tag), *open.Area.Base);
    return &open;
}

// A kill or a failed commit leaves the newest messages of a base without their identities in the ring, and
// their packets set aside. Tossed again, those must find them duplicates, however many there are and however
// much newer mail comes first. They are the ones after the last that the ring knows; normally that is the
// base's last message, and nothing is added.
void TossStore::CatchUpRing(TDupes& dupes, std::string_view tag, const MailRing& ring, TMsgBase& base)
{
    std::vector<uint32_t> missing;
    for (uint32_t number = base.Highest() + 1; base.Previous(number);) {
        if (!base.Read(number, WholeLines))
            continue;
        const uint32_t identity = ring.IdentityOf(base);
        if (dupes.Check(tag, identity))
            break;
        missing.push_back(identity);
    }
    for (const uint32_t identity : missing | std::views::reverse) {
        SetAside.Add(ring, identity);
        dupes.Add(tag, identity);
    }
}

// Also loads the area's links.
std::optional<MESSAGE> TossStore::Find(std::string_view tag)
{
    if (Data.ReadEcho(tag)) {
        Links.Load(tag);
        return Data.Class2Struct();
    }
    for (const AreasBbsEntry& entry : Listed | std::views::reverse) {
        if (entry.Area.EchoTag == tag) {
            Links.Clear();
            Links.AddString(entry.Links);
            return entry.Area;
        }
    }
    return std::nullopt;
}

bool TossStore::SyncBases()
{
    std::vector<TMsgBase*> bases;
    for (const auto& [tag, open] : Areas)
        bases.push_back(open.Changed ? open.Area.Base.get() : nullptr);
    for (const auto& [special, base] : Specials)
        bases.push_back(base.get());
    std::erase(bases, nullptr);

    Packets.StartSync();
    std::ranges::for_each(bases, &TMsgBase::StartSync);
    return std::ranges::all_of(bases, &TMsgBase::Sync);
}

void TossStore::StoreCounts()
{
    for (auto& [tag, open] : Areas) {
        const EchoArea& area = open.Area;
        if (!std::exchange(open.Changed, false) || !area.Base || area.HeldElsewhere || area.Record.Key.empty())
            continue;
        const uint32_t count = area.Base->Number();
        if (!Data.ReadEcho(tag) || !Data.Amend([&](MESSAGE& record) { record.ActiveMsgs = count; }))
            Log.Write("|Unable to update area %s", area.Record.Key);
    }
}
