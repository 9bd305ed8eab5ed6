#include "mailproc/echo/scan_record.h"
#include "mailproc/pack/bundle.h"
#include "mailproc/pass_lock.h"
#include "mailproc/toss/toss.h"
#include "records/support/clock.h"
#include "records/support/text.h"

#include <filesystem>

namespace {

// One commit covers many packets, since it is the disk that takes the time. These bound what a kill leaves
// behind as bad_pkt.NNN.
constexpr uint64_t BytesPerCommit = 32 << 20;
constexpr size_t PacketsPerCommit = 100;
// Of Import from bad msgs., fewer than an area's duplicate ring holds.
constexpr size_t MessagesPerRetossCommit = 500;

// What a message said about its last journey, or about the system it was written on, does not hold here.
void ClearTransportFlags(MessageFlags& message)
{
    message.Received = message.Sent = message.Hold = message.Direct = message.Crash = message.Local = false;
}

// The configuration's defaults give the three inbounds one directory, which may have many names.
bool IsSameDirectory(const std::string& one, const std::string& other)
{
    std::error_code error;
    return TConfig::FixPath(one) == TConfig::FixPath(other) || std::filesystem::equivalent(one, other, error);
}

} // namespace

void TMailProcessor::Import()
{
    const FileLock pass = LockMailPass(Cfg, Log);
    if (!pass || FinishScan(Cfg, Log) == KilledScan::PacketsWait)
        return;
    if (!FinishBundle(Cfg, Log)) {
        Halted = true;
        return;
    }
    Inbound = TConfig::FixPath(Inbound);
    Log.Write("+Import From %s", Inbound);
    const time_t started = Now();
    // The counters are the whole pass's, which may toss several directories.
    const uint32_t earlierMessages = MessageCount;

    Toss toss(Cfg, Log);
    ReportSetAside(toss);
    std::ranges::move(WaitingPackets(Inbound), std::back_inserter(toss.Waiting));
    toss.BadNames.emplace(Inbound);
    toss.InProtectedInbound = IsSameDirectory(Inbound, Cfg.ProtectedInbound.Str());
    while (!Halted && OpenNextPacket(toss)) {
        TossPacket(toss);
        if (toss.Bytes - toss.CommittedBytes >= BytesPerCommit || toss.Tossed.size() >= PacketsPerCommit)
            CommitPackets(toss);
    }
    if (CommitPackets(toss) && !toss.RemovalsUnsynced && !IsAnythingSetAside()) {
        if (!toss.Store.SetAside.Forget())
            Log.Write("!Unable to remove setaside.dat");
    } else if (!toss.Store.SetAside.Keep())
        Log.Write("!Unable to write setaside.dat");
    AnnounceNewMail();

    const time_t seconds = std::max<time_t>(Now() - started, 1);
    Log.Write(" Throughput: %lu kB/sec, %lu mail/sec", toss.Bytes / 1024 / seconds,
              (MessageCount - earlierMessages) / seconds);
}

// The packets that a kill or a failure left are the operator's to put back, once the cause is mended. What
// of them was stored before then is a duplicate when they are tossed again.
void TMailProcessor::ReportSetAside(Toss& toss)
{
    auto names = SetAsidePackets(Inbound);
    std::erase_if(names, [&](const std::string& name) { return RemoveIfStored(toss, JoinPath(Inbound, name)); });
    for (const std::string& name : names)
        Log.Write("!%s was set aside by an earlier pass", JoinPath(Inbound, name));
    if (!names.empty())
        Log.Write(":Once the cause is mended, give each a name that ends in .pkt, and toss again");
}

// A kill can leave a packet that was stored in full, because its removal had not come yet. Whatever it is
// called now, it goes.
bool TMailProcessor::RemoveIfStored(Toss& toss, const std::string& path)
{
    SetAsideMail& setAside = toss.Store.SetAside;
    const auto key = setAside.HasStoredPackets() ? PacketKey::Of(path) : std::nullopt;
    if (!key || !setAside.WasStored(*key))
        return false;
    if (!RemoveFile(path) || !SyncDirectory(Inbound)) {
        Log.Write("!Unable to remove %s", path);
        return true;
    }
    Log.Write(":%s was stored in full by an earlier pass, and is removed", path);
    setAside.Removed(*key);
    return true;
}

// A packet is read under a name that no pass picks up, so one that brings the program down does so once.
bool TMailProcessor::OpenNextPacket(Toss& toss)
{
    while (!toss.Waiting.empty()) {
        toss.PacketName = std::move(toss.Waiting.front());
        toss.Waiting.pop_front();
        toss.PacketPath = toss.BadNames->Next();
        if (!RenameFile(JoinPath(Inbound, toss.PacketName), toss.PacketPath)) {
            Log.Write("!Unable to rename %s", JoinPath(Inbound, toss.PacketName));
            continue;
        }
        if (RemoveIfStored(toss, toss.PacketPath))
            continue;
        toss.Key = PacketKey::Of(toss.PacketPath);
        const uint64_t size = StatusOf(toss.PacketPath).value_or(FileStatus{}).Size;
        if (size != 0 && toss.Packet.Open(toss.PacketPath, PacketScan::No)) {
            toss.Bytes += size;
            return true;
        }
        Log.Write("!Unable to read %s, kept as %s", toss.PacketName, toss.PacketPath);
    }
    return false;
}

void TMailProcessor::TossPacket(Toss& toss)
{
    PACKET& packet = toss.Packet;
    packet.AssumeZone(ZoneOfPacket(Cfg.Addresses, packet.Destination()));
    ++PacketCount;
    Display.ClearList();
    const MDATE& date = packet.PacketDate;
    Log.Write("+%s, %02d/%02d/%d, %02d:%02d", strupr(toss.PacketName), date.Month, date.Day, date.Year, date.Hour,
              date.Minute);
    Log.Write(":Orig: %s, Dest: %s", packet.FromAddress, packet.ToAddress);
    const NetAddress origin = packet.Origin();
    // The link may only have changed its password.
    if (Cfg.SecureMail && !toss.HasPasswordOf(origin)) {
        Log.Write("!Invalid Packet Password, kept as %s", toss.PacketPath);
        return packet.Close();
    }
    toss.Store.BeginPacket(toss.Key);
    toss.FromProtectedOrigin = toss.IsProtected(origin);
    toss.ToldUnprotected = false;

    uint32_t unstored = 0;
    toss.WaitingOfPacket = 0;
    for (uint32_t position = 0; packet.Next(position) && packet.Read(position, WholeLines);)
        unstored += !TossMessage(toss, position);
    CloseArea(toss);

    // Mail that only waited for a base needs nobody's hands: the next pass tosses it.
    const bool waits = unstored != 0 && unstored == toss.WaitingOfPacket;
    if (packet.Damaged())
        Log.Write("!%s is damaged, kept as %s", toss.PacketName, toss.PacketPath);
    else if (waits)
        toss.Held.emplace_back(toss.PacketName, toss.PacketPath);
    else if (unstored != 0)
        Log.Write("!Not all of %s was stored, kept as %s", toss.PacketName, toss.PacketPath);
    else
        toss.Tossed.push_back({toss.PacketPath, toss.Key});
    toss.Store.EndPacket(!packet.Damaged() && unstored == 0);
    packet.Close();
}

bool TMailProcessor::TossMessage(Toss& toss, uint32_t position)
{
    if (Halted)
        return false;
    ++MessageCount;
    ClearTransportFlags(toss.Packet);
    if (const auto tag = EchoTagOf(toss.Packet.Text))
        return ImportEchoMail(toss, *tag, position);
    return toss.Packet.Text.empty() || ImportNetMail(toss, position);
}

bool TMailProcessor::CommitPackets(Toss& toss)
{
    const bool safe = toss.Store.Commit();
    if (const auto file = toss.Store.TakeUnwritten())
        Halt(*file);
    std::vector<PacketKey> removed;
    for (const auto& [path, key] : toss.Tossed) {
        if (!safe)
            Log.Write("!The mail of %s may not be on disk, so it is kept", path);
        else if (!RemoveFile(path))
            Log.Write("!Unable to remove %s", path);
        else if (key)
            removed.push_back(*key);
    }
    // Until the removals are on disk, a crash may bring the packets back.
    if (!removed.empty() && SyncDirectory(Inbound)) {
        for (const PacketKey& key : removed)
            toss.Store.SetAside.Removed(key);
    } else if (!removed.empty()) {
        Log.Write("!The removal of the packets that were stored may not be on disk in %s", Inbound);
        toss.RemovalsUnsynced = true;
    }
    toss.Tossed.clear();
    // What these brought to the bases is known as set aside from now on, so they go back only after that.
    for (const auto& [name, path] : toss.Held) {
        const std::string held = FreeHeldPacketPath(Inbound);
        if (!safe)
            Log.Write("!The mail of %s may not be on disk, so it is kept", path);
        else if (!RenameFile(path, held))
            Log.Write("!Unable to rename %s", path);
        else
            Log.Write(":%s is kept for the next pass as %s", name, held);
    }
    toss.Held.clear();
    toss.CommittedBytes = toss.Bytes;
    return safe;
}

// In any of the inbounds, where the operator may not have put it back yet.
bool TMailProcessor::IsAnythingSetAside() const
{
    // Mail that waits in another inbound may be a packet that was set aside and given back there, which this pass
    // has not yet tossed.
    const auto holdsSome = [&](std::string_view inbound) {
        const std::string directory = TConfig::FixPath(inbound);
        const auto waits = [&] {
            return !IsSameDirectory(directory, Inbound) &&
                   (!WaitingPackets(directory).empty() || !WaitingFiles(directory, IsBundleName).empty());
        };
        return !SetAsidePackets(directory).empty() || !HeldPackets(directory).empty() || waits();
    };
    return holdsSome(Inbound) || holdsSome(Cfg.NormalInbound.Str()) || holdsSome(Cfg.KnownInbound.Str()) ||
           holdsSome(Cfg.ProtectedInbound.Str());
}

void TMailProcessor::ImportBad()
{
    const FileLock pass = LockMailPass(Cfg, Log);
    if (!pass || FinishScan(Cfg, Log) == KilledScan::PacketsWait || !FinishBundle(Cfg, Log))
        return;
    Log.Write("+Import From %s", Cfg.BadPath);
    const auto bad = OpenMsgBase(Cfg, SpecialArea::Bad);
    if (!bad)
        return Log.Write("!Unable to open %s", Cfg.BadPath);
    Display.ClearList();

    // What went back is found in the rings of its areas, which is how a run that follows a kill knows it. So
    // fewer go back before they leave the bad base than a ring holds.
    Toss toss(Cfg, Log);
    std::vector<uint32_t> tossed;
    const auto commit = [&] {
        CloseArea(toss);
        const auto erase = [&](uint32_t number) { return bad->Delete(number); };
        const bool done = toss.Store.Commit() && std::ranges::all_of(tossed, erase) && bad->Sync();
        tossed.clear();
        if (!done)
            Log.Write("!Messages that were tossed again are still in %s", Cfg.BadPath);
        return done;
    };
    bool intact = true;
    for (uint32_t number = 0; intact && bad->Next(number);) {
        if (bad->Read(number, WholeLines) && RetossMessage(toss, *bad, bad->UidToMsgn(number)))
            tossed.push_back(number);
        if (tossed.size() >= MessagesPerRetossCommit)
            intact = commit();
    }
    if (intact)
        commit();
    AnnounceNewMail();
}

// The operator has asked for it. What the toss refused stays, and so does what the area's links could not
// have sent.
bool TMailProcessor::RetossMessage(Toss& toss, TMsgBase& message, uint32_t position)
{
    ++MessageCount;
    ClearTransportFlags(message);
    RaiseAreaLine(message.Text);
    const auto tag = EchoTagOf(message.Text);
    if (!tag || !MayTossAgain(message, position))
        return false;
    if (OpenArea(toss, *tag)) {
        if (!toss.Store.Announce()) {
            Halt("echotoss.log");
            return false;
        }
        if (!AreaTakesFrom(*toss.Store.Area(), message, position))
            return false;
        // What its area could not take, or could not take yet, waits in the bad base for the next run.
        if (!TakeBack(toss, message, position))
            return false;
        ++toss.TossCount;
        return true;
    }
    ++BadCount;
    Display.AddLine("%6lu %-32.32s %-12.12s %6lu", position, *tag, "(Bad area)", position);
    return false;
}

// A message that the area has had since, or that a killed run took back already, is a duplicate, as at a toss.
bool TMailProcessor::TakeBack(Toss& toss, TMsgBase& message, uint32_t position)
{
    TossStore& store = toss.Store;
    const std::string tag = *toss.Area;
    if (store.IsDuplicate(tag, message)) {
        TMsgBase* dupes = store.StoreIn(SpecialArea::Dupes, message);
        if (dupes) {
            ++DupeCount;
            ListStored(position, tag, "(Duplicate)", *dupes);
        }
        return dupes != nullptr;
    }
    TDupes& ring = store.DupeBase;
    const bool passing = store.Area()->Record.Storage == StorageType::PassThrough;
    // As at a toss: copies that have gone to the links are noted at once.
    if (passing && !ring.Prepare(tag)) {
        Log.Write("!Unable to save the duplicate database");
        return false;
    }
    const uint32_t identity = EchoMailIdentity(message);
    if (StoreEchoMail(toss, message, position) != Stored::Yes)
        return false;
    if (!passing)
        ring.Add(tag, identity);
    else if (!ring.Record(tag, message))
        Log.Write("!Unable to save the duplicate database");
    return true;
}

// The mail reader takes this file as the sign to count its areas again.
void TMailProcessor::AnnounceNewMail()
{
    if (MessageCount != 0)
        File(Cfg.InSystemDirectory("arealist.rsn"), OpenMode::Truncate);
}
