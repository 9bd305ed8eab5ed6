#include "msgbase/storage/shared_base.h"

#include "records/support/clock.h"

#include <utility>

bool SharedBase::OpenFiles(std::string_view prefix, std::span<const BaseFileName> names, LockKind kind)
{
    Close();
    Id = 0;
    FileLock lock = Take(Files.Open(prefix, names, kind));
    WriteOutOthersOnTheseFiles();
    Loaded = lock && LoadOnceWhole(lock);
    if (!Loaded)
        Close();
    return Loaded;
}

void SharedBase::Close()
{
    UnLock();
    Files.Close();
    Table.Assign({});
    Loaded = false;
    Current = 0;
}

bool SharedBase::Refresh()
{
    return (Batch && Loaded && ChangesSeen == ChangesInProcess) || CatchUp();
}

bool SharedBase::CatchUp()
{
    ChangesSeen = ChangesInProcess;
    if (!IsOpen())
        return false;
    WriteOutOthersOnTheseFiles();
    if (Loaded && Files.AreCurrent() && Unchanged())
        return true;

    WriteOut();
    const bool inBatch = static_cast<bool>(Batch);
    FileLock lock = Take(Files.Lock());
    if (!lock.HeldElsewhere() && !Files.AreCurrent()) {
        lock = Batch = {};
        lock = Take(Files.Reopen());
    }
    Loaded = lock && LoadOnceWhole(lock);
    if (inBatch)
        Batch = lock;
    if (!Loaded)
        Table.Assign({});
    return Loaded;
}

namespace {

// A program that has let go of the lock in the middle of a message goes on with it at once.
constexpr int64_t MostUnfinishedWait = 5 * OneSecond;
constexpr int64_t UnfinishedRetry = OneSecond / 10;

} // namespace

// Other programs may let go of the lock with a message that they have begun and not yet written whole, such as a
// frame that the header names and that they write after: so a base that does not hold what it names is waited for a
// while, and only then counts as damaged.
bool SharedBase::LoadOnceWhole(FileLock& lock)
{
    const Deadline end = TimerSet(MostUnfinishedWait);
    for (;;) {
        MayBeUnfinished = false;
        if (Load())
            return true;
        // A batch keeps the lock, which it cannot let go of in the middle.
        if (!MayBeUnfinished || !Files.LockedWithOthers() || Batch || TimeUp(end))
            return false;
        lock = {};
        Pause(UnfinishedRetry);
        lock = Take(Files.Lock());
        if (!lock)
            return false;
    }
}

bool SharedBase::Lock()
{
    if (Batch)
        return true;
    Batch = Take(Files.Lock());
    if (Batch && !CatchUp())
        Batch = {};
    return static_cast<bool>(Batch);
}

FileLock SharedBase::Take(FileLock lock)
{
    Excluded = lock.HeldElsewhere();
    return lock;
}

bool SharedBase::UnLock()
{
    if (!Batch)
        return true;
    // A batch that only read leaves the files as they are.
    const bool settled =
        WriteOut(false) && !std::exchange(LostKeptBack, false) && Refresh() && (!BatchWrote || Settle());
    BatchWrote = false;
    ++ChangesInProcess;
    Batch = {};
    return settled;
}

bool SharedBase::Change(const std::function<bool()>& work)
{
    const bool inBatch = static_cast<bool>(Batch);
    // Outside a batch, the message that Append has kept back is the one that the caller learns of.
    const bool done = Lock() && Refresh() && work() && (inBatch || WriteOut(false));
    Unsynced |= done;
    BatchWrote = static_cast<bool>(Batch);
    ChangesSeen = ++ChangesInProcess;
    if (!inBatch)
        UnLock();
    return done;
}

// A batch has the disk start on what it has written when that grows past this.
constexpr uint64_t MostUnstarted = 512 * 1024;

bool SharedBase::AddLines(const TextLines& lines)
{
    return Change([&] {
        if (!Append(lines))
            return false;
        if (KeptBack() < MostKeptBack) {
            KeepBack();
            return true;
        }
        return WriteOut();
    });
}

// After a failure the table holds messages that are not in the files. When their Add has already
// succeeded and `tellLater` is false, the caller learns it from this result; otherwise from the next UnLock
// or Sync. The files are as they were, so unlike a failed sync this does not spoil later ones.
void SharedBase::KeepBack()
{
    if (std::ranges::find(KeepingBack, this) == KeepingBack.end())
        KeepingBack.push_back(this);
}

bool SharedBase::WriteOut(bool tellLater)
{
    if (!HoldsDeleted())
        std::erase(KeepingBack, this);
    const uint64_t bytes = KeptBack();
    if (bytes == 0)
        return true;
    if (WriteKeptBack()) {
        // The disk gets to work on what a batch has written while the batch goes on, so that the sync at
        // its end finds little left to wait for.
        if ((Unstarted += bytes) >= MostUnstarted)
            StartSync();
        return true;
    }
    Loaded = false;
    LostKeptBack |= tellLater;
    return false;
}

namespace {

constexpr size_t MostRoomKept = 128 * 1024;

} // namespace

void SharedBase::MakeRoom(std::string& bytes, size_t more)
{
    if (bytes.size() + more > std::max(bytes.capacity(), MostRoomKept))
        bytes.reserve(MostKeptBack + more);
}

void SharedBase::Empty(std::string& bytes)
{
    if (bytes.capacity() > MostRoomKept)
        std::string().swap(bytes);
    bytes.clear();
}

void SharedBase::WriteOutOthersOnTheseFiles()
{
    for (SharedBase* other : std::vector(KeepingBack)) {
        if (other == this || !other->Files.AreTheSameAs(Files))
            continue;
        other->WriteOut();
        if (other->HoldsDeleted()) {
            other->LostKeptBack |= !(other->Refresh() && other->Settle());
            other->ChangesSeen = ++ChangesInProcess;
            std::erase(KeepingBack, other);
        }
    }
}

bool SharedBase::ReadHeader(uint32_t number)
{
    const bool read = FindHeader(number);
    Text.Clear();
    return read;
}

// Loads the header fields. Text is left for ReadLines, whose engine may reuse its strings.
bool SharedBase::FindHeader(uint32_t number)
{
    Header() = {};
    WriteOut();
    const Entry* entry = Messages().Find(number);
    if (!entry || !LoadHeader(*entry))
        return false;
    Current = Id = number;
    return true;
}

bool SharedBase::ReadLines(uint32_t number, TextLines& lines, int width)
{
    if (&lines != &Text)
        Text.Clear();
    if (FindHeader(number) && LoadText(lines, width))
        return true;
    lines.Clear();
    New();
    return false;
}

bool SharedBase::ReadText(const File& file, uint64_t offset, uint64_t length, TextLines& lines, int width)
{
    const auto text = file.ReadAt(offset, length);
    if (text)
        ReplaceText(*text, width, lines);
    return text.has_value();
}

bool SharedBase::ChangeStored(uint32_t number, const std::function<bool(const Entry& entry)>& store)
{
    return Change([&] {
        const Entry* entry = WriteOut() ? Table.Find(number) : nullptr;
        return entry && store(*entry);
    });
}

bool SharedBase::WriteHeader(uint32_t number)
{
    return ChangeStored(number, [&](const Entry& entry) { return StoreHeader(entry); });
}

bool SharedBase::Delete(uint32_t number)
{
    return ChangeStored(number, [&](const Entry& entry) {
        // After a failure only the files know how far it got.
        Loaded = Erase(entry);
        if (Loaded)
            Table.Remove(entry);
        if (HoldsDeleted())
            KeepBack();
        return Loaded;
    });
}

bool SharedBase::Pack(const PackHook& hook)
{
    return Change([&] {
        // What the copy leaves out is gone for good, so it does not go by a table that may have missed something.
        const bool packed =
            WriteOut() && Load() &&
            (IsPacked() || Files.Replace([&](auto& copies) { return CopyLive(copies); },
                                         [&] { return hook ? hook(NumbersAfterPack()) : NumberMoves(); }));
        Loaded = false;
        return packed;
    });
}

bool SharedBase::Sync()
{
    const bool written = WriteOut(false) && !std::exchange(LostKeptBack, false);
    // The system reports a lost write only once.
    if (Unsynced && !Files.Sync())
        SyncFailed = true;
    Unsynced = false;
    return written && !SyncFailed;
}

void SharedBase::StartSync()
{
    WriteOut();
    if (Unsynced)
        Files.StartSync();
    Unstarted = 0;
}
