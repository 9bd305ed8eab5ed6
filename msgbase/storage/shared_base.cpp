#include "msgbase/storage/shared_base.h"

bool SharedBase::OpenFiles(std::string_view prefix, std::span<const BaseFileName> names)
{
    Close();
    Id = 0;
    const FileLock lock = Files.Open(prefix, names);
    Loaded = lock && Load();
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
    if (Loaded && Files.AreCurrent() && Unchanged())
        return true;

    const bool inBatch = static_cast<bool>(Batch);
    FileLock lock = Files.Lock();
    if (!Files.AreCurrent()) {
        lock = Batch = {};
        lock = Files.Reopen();
    }
    if (inBatch)
        Batch = lock;
    Loaded = lock && Load();
    if (!Loaded)
        Table.Assign({});
    return Loaded;
}

bool SharedBase::Lock()
{
    if (Batch)
        return true;
    Batch = Files.Lock();
    if (!CatchUp())
        Batch = {};
    return static_cast<bool>(Batch);
}

bool SharedBase::UnLock()
{
    if (!Batch)
        return true;
    // A batch that only read leaves the files as they are.
    const bool settled = Refresh() && (!BatchWrote || Settle());
    BatchWrote = false;
    ++ChangesInProcess;
    Batch = {};
    return settled;
}

bool SharedBase::Change(const std::function<bool()>& work)
{
    const bool inBatch = static_cast<bool>(Batch);
    const bool done = Lock() && Refresh() && work();
    Unsynced |= done;
    BatchWrote = static_cast<bool>(Batch);
    ChangesSeen = ++ChangesInProcess;
    if (!inBatch)
        UnLock();
    return done;
}

bool SharedBase::AddLines(const TextLines& lines)
{
    return Change([&] { return Append(lines); });
}

bool SharedBase::ReadHeader(uint32_t number)
{
    New();
    const Entry* entry = Messages().Find(number);
    if (!entry || !LoadHeader(*entry))
        return false;
    Current = Id = number;
    return true;
}

bool SharedBase::ReadLines(uint32_t number, TextLines& lines, int width)
{
    lines.Clear();
    if (ReadHeader(number) && LoadText(lines, width))
        return true;
    lines.Clear();
    New();
    return false;
}

bool SharedBase::ReadText(const File& file, uint64_t offset, uint64_t length, TextLines& lines, int width)
{
    const auto text = file.ReadAt(offset, length);
    if (text)
        SplitText(*text, width, lines);
    return text.has_value();
}

bool SharedBase::WriteHeader(uint32_t number)
{
    return Change([&] {
        const Entry* entry = Table.Find(number);
        return entry && StoreHeader(*entry);
    });
}

bool SharedBase::Delete(uint32_t number)
{
    return Change([&] {
        const Entry* entry = Table.Find(number);
        if (!entry)
            return false;
        // After a failure only the files know how far it got.
        Loaded = Erase(*entry);
        if (Loaded)
            Table.Remove(*entry);
        return Loaded;
    });
}

bool SharedBase::Pack(const PackHook& hook)
{
    return Change([&] {
        // What the copy leaves out is gone for good, so it does not go by a table that may have missed something.
        const bool packed = Load() && Files.Replace([&](auto& copies) { return CopyLive(copies); },
                                                    [&] { return !hook || hook(NumbersAfterPack()); });
        Loaded = false;
        return packed;
    });
}

bool SharedBase::Sync()
{
    // The system reports a lost write only once.
    if (Unsynced && !Files.Sync())
        SyncFailed = true;
    Unsynced = false;
    return !SyncFailed;
}

void SharedBase::StartSync()
{
    if (Unsynced)
        Files.StartSync();
}
