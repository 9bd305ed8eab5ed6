#pragma once

#include "records/support/fields.h"

#include <sys/types.h>

#include <memory>
#include <optional>

enum class OpenMode {
    Read,         // must exist
    Update,       // must exist; read and write
    OpenOrCreate, // read and write
    Truncate,     // created, or emptied
    CreateNew,    // fails when the name is taken, also by a link
    Append,       // created when missing; every write goes to the end
};

// Data files hold passwords and private mail. What callers and other programs fetch is public.
constexpr mode_t PrivateFile = 0600;
constexpr mode_t PublicFile = 0666;

// Which locks File::Lock takes.
enum class LockKind {
    Own,
    // Also a POSIX record lock on the first byte, by which other programs lock a message base. Linux keeps that
    // apart from this system's own, so without it each side would write through the other. It is waited for a
    // while only, since the other side may be a program that has hung.
    WithFirstByte,
};

// An advisory lock on a file, held until the last copy of this object is gone. It keeps out other
// processes only: a process that already holds the lock, through whichever File, gets it again at once.
class [[nodiscard]] FileLock {
public:
    FileLock() = default;
    explicit operator bool() const { return Held != nullptr; }
    // Whether it was refused because another program kept the first byte for longer than the wait.
    bool HeldElsewhere() const { return Elsewhere; }

private:
    friend class File;
    struct Holder;
    std::shared_ptr<Holder> Held;
    bool Elsewhere = false;
};

// An open file that closes itself. A write either stores all its bytes or reports failure.
class File {
public:
    File() = default;
    File(std::string_view path, OpenMode mode, mode_t permissions = PrivateFile) { Open(path, mode, permissions); }
    File(File&& other) noexcept { *this = std::move(other); }
    File& operator=(File&& other) noexcept;
    ~File() { Close(); }

    bool Open(std::string_view path, OpenMode mode, mode_t permissions = PrivateFile);
    void Close();
    explicit operator bool() const { return Handle >= 0; }
    int Descriptor() const { return Handle; }
    const std::string& Path() const { return Name; }

    // 0 for a file that is not open.
    uint64_t Size() const;
    bool Seek(uint64_t offset);
    uint64_t Tell() const;

    // Up to `length` bytes; fewer only at the end of the file, and nothing on a read error. No more is
    // allocated than the file holds, so `length` may come from the file itself.
    std::optional<std::string> ReadAt(uint64_t offset, uint64_t length) const;
    std::optional<std::string> ReadAll() const { return ReadAt(0, UINT64_MAX); }
    // The same into a buffer: the number of bytes read, or -1.
    ssize_t ReadAt(uint64_t offset, void* buffer, size_t length) const;

    // Nothing unless the whole record is there.
    template <Record T>
    std::optional<T> ReadRecordAt(uint64_t offset) const
    {
        T record;
        if (ReadAt(offset, &record, sizeof(T)) != static_cast<ssize_t>(sizeof(T)))
            return std::nullopt;
        return record;
    }

    [[nodiscard]] bool Write(std::string_view bytes);
    [[nodiscard]] bool WriteAt(uint64_t offset, std::string_view bytes);
    // Writes at `offset`, the end of what counts in the file. On failure the file is cut back to there.
    [[nodiscard]] bool AppendAt(uint64_t offset, std::string_view bytes);
    [[nodiscard]] bool Truncate(uint64_t size);
    [[nodiscard]] bool Sync();
    // Sets the disk to work without waiting for it, which makes the Sync of many files much quicker.
    void StartSync();
    bool SetModified(time_t time);
    // For a file that will replace `path`: maintenance that runs as root must not take a file away from
    // the account that runs the lines.
    void TakeOwnerAndMode(std::string_view path);

    // Whether the path still names this file, which it does not after a rewrite or a removal.
    bool IsCurrent() const;
    // Opens the path again if the file is not the current one. It never empties a file.
    bool Refresh();
    // Waits for the lock, and then holds the current file: when that was replaced meanwhile, this object
    // has moved on to the new one.
    FileLock Lock(LockKind kind = LockKind::Own);

private:
    bool OpenWith(int flags);
    FileLock LockOpenFile(LockKind kind) const;

    int Handle = -1;
    std::string Name;
    int ReopenFlags = 0;
    mode_t Permissions = PrivateFile;
    std::pair<dev_t, ino_t> Identity;
};

// The new contents of a file, written beside it and renamed into place by Commit. Without a successful
// Commit the old file stays whole and the work file is removed.
class WorkFile : public File {
public:
    explicit WorkFile(std::string_view target, mode_t permissions = PrivateFile);
    ~WorkFile();

    // Where several files change together, Sync them all before the first Commit, and Lock the one that
    // others lock so that they wait until the last is in place.
    [[nodiscard]] bool Commit();

private:
    std::string Target;
    bool Committed = false;
};

// Nothing when the file is missing or cannot be read.
std::optional<std::string> ReadFile(std::string_view path);
// Replaces the whole file, or leaves it as it was.
[[nodiscard]] bool ReplaceFile(std::string_view path, std::string_view contents, mode_t permissions = PrivateFile);
// Adds all of `bytes` under the file's lock, or none of them.
[[nodiscard]] bool AppendToFile(std::string_view path, std::string_view bytes, mode_t permissions = PrivateFile);
// Copies contents and time. The copy appears under its name only when it is whole and on disk.
[[nodiscard]] bool CopyFile(std::string_view from, std::string_view to, mode_t permissions = PublicFile);
// Moves a file, also to another file system. The source goes only when its copy is safely stored.
[[nodiscard]] bool MoveFile(std::string_view from, std::string_view to);
