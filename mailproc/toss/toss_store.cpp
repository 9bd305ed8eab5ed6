#include "mailproc/toss/toss_store.h"

#include "mailproc/toss/new_area.h"
#include "records/config/config.h"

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
    DupeBase(config.SystemDirectory()), Echotoss(config.SystemDirectory()), Packets(config, log), Cfg(config), Log(log),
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

void TossStore::Leave()
{
    if (const EchoArea* area = std::exchange(Current, nullptr); area && area->Base)
        Intact &= area->Base->UnLock();
}

TMsgBase* TossStore::StoreIn(SpecialArea special, const TMsgBase& message)
{
    std::unique_ptr<TMsgBase>& base = Specials[special];
    bool heldElsewhere = HeldSpecials.contains(special);
    if (!base && !heldElsewhere)
        base = OpenMsgBase(Cfg, special, &heldElsewhere);
    if (base && !heldElsewhere && base->Add(message))
        return base.get();
    const std::string& path = LocationOf(Cfg, special).Path;
    if (!heldElsewhere && !(base && base->HeldElsewhere()))
        Log.Write("!Unable to store a message in %s", path);
    else if (HeldSpecials.insert(special).second)
        ReportHeldElsewhere(Log, path);
    return nullptr;
}

void TossStore::KeepOut(EchoArea& area)
{
    if (!std::exchange(area.HeldElsewhere, true))
        ReportHeldElsewhere(Log, LocationOf(Cfg, area.Record).Path);
}

bool TossStore::Commit()
{
    Leave();
    // Every step runs, whichever fails.
    bool stored = SyncBases();
    stored &= Packets.Sync();
    stored &= std::exchange(Intact, true);
    // An identity without its message would make a duplicate of the copy that was kept. One that is missing
    // can only let a message in twice, so the packets may go all the same.
    if (!stored ? !DupeBase.Discard() : !DupeBase.Save())
        Log.Write("!Unable to save the duplicate database");
    StoreCounts();

    const bool announced = Echotoss.Entries().empty() || Echotoss.Merge();
    if (announced)
        Echotoss.Clear();
    else
        Log.Write("!Unable to write echotoss.log");

    // A base that has lost something never syncs again.
    if (!stored) {
        Areas.clear();
        Specials.clear();
    }
    return stored && announced;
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
        CatchUpRing(tag, *open.Area.Base);
    return &open;
}

// A kill between storing messages and saving the ring leaves the newest messages of the base without their
// identities, and their packets set aside. Tossed again, those must find them duplicates. They are the ones
// after the last that the ring knows; normally that is the base's last message, and nothing is added.
void TossStore::CatchUpRing(std::string_view tag, TMsgBase& base)
{
    std::vector<uint32_t> missing;
    uint32_t number = base.Highest() + 1;
    for (uint16_t looked = 0; looked < DUPES::Slots && base.Previous(number); ++looked) {
        if (!base.Read(number, WholeLines))
            continue;
        if (DupeBase.Check(tag, base))
            break;
        missing.push_back(TDupes::GetEID(base));
    }
    for (const uint32_t identity : missing | std::views::reverse)
        DupeBase.Add(tag, identity);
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
