#pragma once

#include "msgbase/storage/base_files.h"
#include "msgbase/storage/indexed_base.h"

// A base in a few files that several processes share. This class does the locking, notices what others
// have changed, and runs batches and packs; an engine below it supplies only its format.
//
// Every change goes to the files in an order that a kill cannot harm: the index entry of a message is
// written after the message. Within a batch an engine may keep new messages back, to write them to each
// file at once; they go out before anything else reads or changes the base, this process's other objects
// on it included, and at the end of the batch. Readers take the lock only when they find the base changed.
class SharedBase : public IndexedBase {
public:
    SharedBase() = default;
    ~SharedBase() override { std::erase(KeepingBack, this); }

    bool IsOpen() const override { return Files.IsOpen(); }
    void Close() override;

    bool ReadHeader(uint32_t number) override;
    bool WriteHeader(uint32_t number) override;
    bool Delete(uint32_t number) override;

    bool Lock() override;
    bool UnLock() override;
    bool HeldElsewhere() const override { return Excluded; }
    bool Sync() override;
    void StartSync() override;
    bool Pack(const PackHook& hook = {}) override;

protected:
    // With the first byte of the last file, where other programs take their lock.
    bool OpenFiles(std::string_view prefix, std::span<const BaseFileName> names, LockKind kind = LockKind::Own);
    bool Refresh() override;
    // Runs `work` under the lock, on the base as it now is.
    bool Change(const std::function<bool()>& work);
    // Has `store` rewrite what the files hold of message `number`, under the lock, once the batch's own messages
    // are in them. False when there is no such message.
    bool ChangeStored(uint32_t number, const std::function<bool(const Entry& entry)>& store);
    // The same for a record of the message that `read` gives: `alter` changes it, and `write` stores it where it
    // now differs from the files.
    template <typename Read, typename Alter, typename Write>
    bool ChangeStored(uint32_t number, const Read& read, const Alter& alter, const Write& write)
    {
        return ChangeStored(number, [&](const Entry& entry) {
            auto record = read(entry);
            if (!record)
                return false;
            const auto stored = *record;
            alter(*record);
            return AsBytes(*record) == AsBytes(stored) || write(entry, *record);
        });
    }

    // Reads the base's own header and fills Table, or sets up a new base. On failure it sets MayBeUnfinished when
    // the files name more than they hold, as they do while another program is in the middle of a message.
    virtual bool Load() = 0;
    bool MayBeUnfinished = false;
    // Whether the files are as this object last knew them. It is asked often.
    virtual bool Unchanged() = 0;

    // For one message. LoadText follows LoadHeader, and puts the text in place of what `lines` held.
    // Erase leaves Table alone.
    virtual bool LoadHeader(const Entry& entry) = 0;
    virtual bool LoadText(TextLines& lines, int width) = 0;
    virtual bool StoreHeader(const Entry& entry) = 0;
    virtual bool Erase(const Entry& entry) = 0;
    virtual bool Append(const TextLines& lines) = 0;

    // Does what a batch has put off until its end: also before this process's other objects on the base look at
    // it. It goes by the files, which Refresh has brought it up to date with.
    virtual bool Settle() { return true; }
    // Whether Delete has left something for Settle.
    virtual bool HoldsDeleted() const { return false; }
    // A batch writes what it keeps back when that grows past this.
    static constexpr uint64_t MostKeptBack = 1024 * 1024;
    // The bytes of the new messages that Append has kept back, and how they are written out. On failure
    // none of them is in the files.
    virtual uint64_t KeptBack() const { return 0; }
    virtual bool WriteKeptBack() { return true; }
    // Writes what Append has kept back, as anything that reads or rewrites the files must first do.
    bool WriteOut(bool tellLater = true);
    // For the buffers of what Append keeps back. A base is entered again and again and keeps their room,
    // unless a long run of messages made it large; such a run gets all the room that it can fill at once,
    // rather than a copy each time the buffer doubles.
    static void MakeRoom(std::string& bytes, size_t more);
    static void Empty(std::string& bytes);
    // Writes the live messages to a new set of files.
    virtual bool CopyLive(std::vector<PackedFile>& copies) = 0;
    // Whether the copy would hold what the files hold now, as Load found them. Such a base is left as it is: a
    // replacement keeps other programs out of it until its files are on disk.
    virtual bool IsPacked() const { return false; }
    virtual NumberMap NumbersAfterPack() { return NotAbove(Table.NumberAt(Table.Count())); }

    // A stored text, as far as the file has it, in place of what `lines` held.
    static bool ReadText(const File& file, uint64_t offset, uint64_t length, TextLines& lines, int width);

    BaseFiles Files;

private:
    bool AddLines(const TextLines& lines) final;
    bool ReadLines(uint32_t number, TextLines& lines, int width) final;
    bool FindHeader(uint32_t number);
    bool CatchUp();
    bool LoadOnceWhole(FileLock& lock);
    FileLock Take(FileLock lock);
    void WriteOutOthersOnTheseFiles();
    void KeepBack();

    // The lock does not keep out this process's other objects on the same base. Counting the changes made
    // through any object tells a batch when it has to look at the files again.
    static inline uint64_t ChangesInProcess = 0;
    // The objects that hold messages back, which the others must have written out before they look.
    static inline std::vector<SharedBase*> KeepingBack;
    uint64_t ChangesSeen = 0;
    uint64_t Unstarted = 0; // bytes written since the disk was last asked to start on them

    FileLock Batch;
    bool BatchWrote = false;
    bool Loaded = false;
    bool Unsynced = false;
    bool SyncFailed = false;
    bool LostKeptBack = false;
    bool Excluded = false; // by another program, at the last try
};
