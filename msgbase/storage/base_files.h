#pragma once

#include "records/areas/number_moves.h"
#include "records/support/file.h"

#include <functional>
#include <span>
#include <vector>

// Where the bases tell of a work file that they found damaged and removed, leaving the base as it was. A program
// sends it to its log; the text names the file.
inline std::function<void(std::string_view)> WorkFileNotice;

// What follows the base's path in the name of one of its files, and in that of the copy that a pack makes.
struct BaseFileName {
    std::string_view Name, WorkName;
};

// A file that a pack writes from front to back. A failed write shows in Finish.
class PackedFile {
public:
    PackedFile(std::string_view path, std::string_view target);

    explicit operator bool() const { return Good; }
    uint32_t Size() const { return static_cast<uint32_t>(Written + Buffer.size()); }
    void Append(std::string_view bytes);
    void Overwrite(uint64_t offset, std::string_view bytes);
    // True when all of the file is on disk.
    [[nodiscard]] bool Finish();

private:
    void Flush();

    File Output;
    std::string Buffer;
    uint64_t Written = 0;
    bool Good;
};

// The files of one base, which belong together and are replaced together.
//
// Other programs keep a base open while they wait for its lock, and then write through the descriptors that
// they have: so a replacement keeps the files and puts the new contents into them. Those are first written to
// work files, which are created from first to last; once all are on disk, the first is renamed to show that
// they are whole, and that rename is the moment at which the replacement takes effect. Each is then copied
// over its file, and the work files are removed from last to first. A kill on the way leaves the copies, and
// whoever next takes the lock completes what they began; work files without that mark are a replacement that
// never took effect. The last file carries the lock, which thus holds to the end.
//
// Work that changes the files in place, in several steps that each leave the base whole for every program, is kept
// beside them as a list of steps: written to a work file of its own and renamed, once it is on disk, with `.done`
// added. Whoever takes the lock while that mark stands carries the steps out again, since they only set bytes to
// what the list says, and removes it when all are done.
//
// A replacement may renumber the messages, and numbers of them are kept elsewhere. Where those go is worked out
// before the mark and kept beside the work files; they are stored once the files are in place, and so whoever
// completes a replacement stores them too.
class BaseFiles {
public:
    // Opens the files, creating the missing ones, and returns their lock. None is open when that fails.
    FileLock Open(std::string_view prefix, std::span<const BaseFileName> names, LockKind kind);
    FileLock Reopen();
    void Close() { Files.clear(); }

    bool IsOpen() const { return !Files.empty(); }
    bool AreCurrent() const { return IsOpen() && Files.front().IsCurrent(); }
    // Whether other programs take the same lock, and so write the files too.
    bool LockedWithOthers() const { return Kind == LockKind::WithFirstByte; }
    // Whether both are open on one base, whatever the paths that they were given.
    bool AreTheSameAs(const BaseFiles& other) const;
    // Waits for the lock, and completes a replacement that was cut short.
    FileLock Lock();
    File& operator[](size_t index) { return Files[index]; }

    [[nodiscard]] bool Sync();
    void StartSync();

    // Under the lock: has `fill` write the new contents, and puts them in place once they are on disk, with
    // the numbers that `moves` gives, unless it gives nothing. The open files stay open, and hold the new
    // contents when this succeeds.
    template <typename Fill, typename Moves>
    [[nodiscard]] bool Replace(const Fill& fill, const Moves& moves)
    {
        std::vector<PackedFile> copies = CreateWorkFiles();
        if (!copies.empty() && fill(copies) && Store(copies) && KeepMoves(moves()) && MarkWhole())
            return CompleteReplacement();
        RemoveWorkFiles();
        return false;
    }

    // Whether the contents of the files, in the order of their names, are a whole base. A replacement that does
    // not leave one is never completed.
    std::function<bool(const std::vector<std::string>& contents)> IsWhole;
    // What carries out a list of steps on the open files, and whether the list was whole.
    enum class Steps { Done, Failed, Damaged };
    std::function<Steps(std::string_view list)> TakeSteps;
    // Under the lock: keeps the list, has TakeSteps carry it out, and removes it. When that fails, the list stays
    // for whoever next takes the lock.
    [[nodiscard]] bool Carry(std::string_view list);

private:
    std::string PathOf(size_t index) const { return Prefix + std::string(Names[index].Name); }
    std::string WorkPathOf(size_t index) const { return Prefix + std::string(Names[index].WorkName); }
    // The first work file, once all of them are whole.
    std::string WholePath() const;
    // Where the new contents of a file are while they are not yet in it.
    std::string CopyPathOf(size_t index) const { return index == 0 ? WholePath() : WorkPathOf(index); }
    std::string MovesPath() const { return WorkPathOf(0) + ".numbers"; }
    std::string StepsPath() const { return WorkPathOf(0) + ".steps"; }
    std::string MarkedStepsPath() const { return StepsPath() + ".done"; }

    std::vector<PackedFile> CreateWorkFiles() const;
    bool Store(std::vector<PackedFile>& copies) const;
    // On disk before the mark, so that the mark never stands without them.
    bool KeepMoves(const std::optional<NumberMoves>& moves) const;
    bool MarkWhole() const;
    bool ReplacementWasCutShort() const;
    // Completes one that was cut short, or removes it when its copies are damaged.
    bool CompleteCutShortReplacement() const;
    bool CopiesAreWhole() const;
    bool CompleteReplacement() const;
    bool StoreMovedNumbers() const;
    bool RemoveWorkFiles() const;
    // Those that a kill or a failure left.
    bool TakeCutShortSteps();
    bool RemoveSteps() const;

    std::string Prefix;
    std::span<const BaseFileName> Names;
    LockKind Kind = LockKind::Own;
    std::vector<File> Files;
    bool MayBeNew = false; // so that the directory has to be synced as well
};

// Writes at the ends of several files that stand or fall together: unless Keep is called, all the files
// are cut back to where they ended.
class Appends {
public:
    Appends() = default;
    Appends(const Appends&) = delete;
    ~Appends();

    // Writes at `end` and moves that on. The formats have 32 bits for an offset, and no file outgrows them.
    [[nodiscard]] bool Write(File& file, uint64_t& end, std::string_view bytes);
    void Keep() { Done.clear(); }

private:
    struct Append {
        File* Target;
        uint64_t* End;
        uint64_t Before;
    };

    std::vector<Append> Done;
};
