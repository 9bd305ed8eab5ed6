#pragma once

#include "records/support/file.h"

#include <span>
#include <vector>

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
// Their order matters. Work files are created and renamed from first to last, and removed from last to
// first. So the rename of the first is the moment at which a pack takes effect: work files without it are
// a pack that was cut short and that the next Open completes, and whoever finds that his first file is
// still in place knows that all of them are. The last file carries the lock, which thus holds to the end.
class BaseFiles {
public:
    // Opens the files, creating the missing ones, and returns their lock. None is open when that fails.
    FileLock Open(std::string_view prefix, std::span<const BaseFileName> names, LockKind kind);
    FileLock Reopen();
    void Close() { Files.clear(); }

    bool IsOpen() const { return !Files.empty(); }
    bool AreCurrent() const { return IsOpen() && Files.front().IsCurrent(); }
    // Whether both are open on one base, whatever the paths that they were given.
    bool AreTheSameAs(const BaseFiles& other) const;
    FileLock Lock() { return IsOpen() ? Files.back().Lock(Kind) : FileLock(); }
    File& operator[](size_t index) { return Files[index]; }

    [[nodiscard]] bool Sync();
    void StartSync();

    // Under the lock: has `fill` write new files, and puts them in place once they are on disk and `confirm`
    // agrees. The open files are the old ones until Reopen.
    template <typename Fill, typename Confirm>
    [[nodiscard]] bool Replace(const Fill& fill, const Confirm& confirm)
    {
        std::vector<PackedFile> copies = CreateWorkFiles();
        if (!copies.empty() && fill(copies) && Store(copies) && confirm() && MoveIntoPlace(0))
            return CompleteReplacement();
        RemoveWorkFiles();
        return false;
    }

private:
    std::string PathOf(size_t index) const { return Prefix + std::string(Names[index].Name); }
    std::string WorkPathOf(size_t index) const { return Prefix + std::string(Names[index].WorkName); }

    std::vector<PackedFile> CreateWorkFiles() const;
    bool Store(std::vector<PackedFile>& copies) const;
    bool MoveIntoPlace(size_t index) const;
    bool ReplacementWasCutShort() const;
    bool CompleteReplacement() const;
    bool RemoveWorkFiles() const;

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
