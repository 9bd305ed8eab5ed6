/*
 * Opens, reads, writes, locks and atomically replaces files on Linux. A File remembers its path,
 * its flags and the device and inode it opened, so it can tell when the path names another file
 * and open that one. Locks are shared inside the process through a map keyed by device and inode,
 * and a holder lives as long as a FileLock points to it. Replacement contents go to a WorkFile,
 * which is synced and renamed over the target; the whole-file functions at the end are built from
 * these parts.
 */
#include "records/support/file.h"

#include "records/support/clock.h"
#include "records/support/format.h"
#include "records/support/path.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <utility>

namespace {

constexpr size_t BlockSize = 64 * 1024;

// Other programs hold a base's first byte while they write one message. One that holds it for longer than this
// has hung, or is a reader that keeps it: what waits for it gives up, and tries again another time.
constexpr int64_t MostFirstByteWait = 30 * OneSecond;
constexpr int64_t FirstByteRetry = OneSecond / 10;

int FlagsOf(OpenMode mode)
{
    switch (mode) {
    case OpenMode::Read: return O_RDONLY;
    case OpenMode::Update: return O_RDWR;
    case OpenMode::OpenOrCreate: return O_RDWR | O_CREAT;
    case OpenMode::Truncate: return O_RDWR | O_CREAT | O_TRUNC;
    case OpenMode::CreateNew: return O_RDWR | O_CREAT | O_EXCL;
    case OpenMode::Append: return O_WRONLY | O_CREAT | O_APPEND;
    }
    return O_RDONLY;
}

// Repeats a system call that a signal interrupted.
auto Uninterrupted(const auto& call)
{
    auto result = call();
    while (result < 0 && errno == EINTR)
        result = call();
    return result;
}

// `write` takes the bytes that are left, and returns how many of them it stored.
bool WriteWhole(std::string_view bytes, const auto& write)
{
    while (!bytes.empty()) {
        const ssize_t count = Uninterrupted([&] { return write(bytes); });
        // A count of zero is a failure too, or the loop would never end when nothing gets stored.
        if (count <= 0)
            return false;
        bytes.remove_prefix(count);
    }
    return true;
}

} // namespace

// Owns a descriptor of its own, so that the lock outlives the File that took it. The record lock belongs to
// the open file, not to the process, so that closing another descriptor of the same file does not drop it.
struct FileLock::Holder {
    using Key = std::pair<dev_t, ino_t>;
    static inline std::map<Key, std::weak_ptr<Holder>> All;

    Holder(Key identity, int descriptor) : Identity(identity), Descriptor(fcntl(descriptor, F_DUPFD_CLOEXEC, 0)) {}
    Holder(const Holder&) = delete;
    ~Holder()
    {
        All.erase(Identity);
        // Closing alone would release nothing while the File whose descriptor was duplicated is
        // still open, since both share one open file; hence the explicit unlocking.
        if (FirstByte) {
            struct flock range = FirstByteRange(F_UNLCK);
            fcntl(Descriptor, F_OFD_SETLK, &range);
        }
        flock(Descriptor, LOCK_UN);
        close(Descriptor);
    }

    static struct flock FirstByteRange(short type)
    {
        // l_pid stays zero, which the F_OFD commands require.
        return {.l_type = type, .l_whence = SEEK_SET, .l_start = 0, .l_len = 1};
    }

    // False when another program held it all the while. Where the file system keeps no record locks, no other
    // program can hold one either.
    bool LockFirstByte()
    {
        struct flock range = FirstByteRange(F_WRLCK);
        // Tries at once, then every tenth of a second until 30 seconds are over, about 300 times.
        // The waiting form of the call has no time limit, so it would not do here.
        for (const Deadline end = TimerSet(MostFirstByteWait);; Pause(FirstByteRetry)) {
            if (fcntl(Descriptor, F_OFD_SETLK, &range) == 0)
                return FirstByte = true;
            if (errno != EAGAIN && errno != EACCES)
                return true;
            if (TimeUp(end))
                return false;
        }
    }

    Key Identity;
    int Descriptor;
    bool FirstByte = false;
};

File& File::operator=(File&& other) noexcept
{
    Close();
    Handle = std::exchange(other.Handle, -1);
    Name = std::move(other.Name);
    ReopenFlags = other.ReopenFlags;
    Permissions = other.Permissions;
    Identity = other.Identity;
    return *this;
}

bool File::Open(std::string_view path, OpenMode mode, mode_t permissions)
{
    Name = path;
    Permissions = permissions;
    ReopenFlags = FlagsOf(mode) & ~(O_TRUNC | O_EXCL);
    return OpenWith(FlagsOf(mode));
}

bool File::OpenWith(int flags)
{
    Close();
    // O_NONBLOCK means nothing to a regular file, and keeps a named pipe from hanging the line.
    Handle = open(Name.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, Permissions);
    struct stat status = {};
    // A directory opens without error for reading, so it is turned away here. errno is set after
    // Close, which may change it.
    if (Handle >= 0 && (fstat(Handle, &status) != 0 || S_ISDIR(status.st_mode))) {
        Close();
        errno = EISDIR;
    }
    Identity = {status.st_dev, status.st_ino};
    return Handle >= 0;
}

void File::Close()
{
    if (Handle >= 0)
        close(std::exchange(Handle, -1));
}

uint64_t File::Size() const
{
    struct stat status = {};
    return fstat(Handle, &status) == 0 ? status.st_size : 0;
}

bool File::Seek(uint64_t offset)
{
    return lseek(Handle, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

uint64_t File::Tell() const
{
    return std::max<off_t>(lseek(Handle, 0, SEEK_CUR), 0);
}

std::optional<std::string> File::ReadAt(uint64_t offset, uint64_t length) const
{
    // Only a long request is checked against the size, which spares short ones a system call. With
    // 100000 bytes in the file, ReadAll asks for 100000; a long read from offset 90000 is cut to
    // 10000, and one past the end to 0.
    if (length > BlockSize) {
        const uint64_t size = Size();
        length = std::min(length, size - std::min(offset, size));
    }
    std::string bytes(length, '\0');
    const ssize_t count = ReadAt(offset, bytes.data(), bytes.size());
    if (count < 0)
        return std::nullopt;
    bytes.resize(count);
    return bytes;
}

ssize_t File::ReadAt(uint64_t offset, void* buffer, size_t length) const
{
    size_t done = 0;
    ssize_t count = 0;
    do {
        count = Uninterrupted([&] {
            return pread(Handle, static_cast<char*>(buffer) + done, length - done, static_cast<off_t>(offset + done));
        });
        if (count < 0)
            return -1;
        done += count;
    } while (count > 0 && done < length);
    return static_cast<ssize_t>(done);
}

bool File::Write(std::string_view bytes)
{
    return *this && WriteWhole(bytes, [&](std::string_view rest) { return write(Handle, rest.data(), rest.size()); });
}

bool File::WriteAt(uint64_t offset, std::string_view bytes)
{
    return *this && WriteWhole(bytes, [&](std::string_view rest) {
        // What is stored so far is bytes.size() - rest.size(): after 4 of 10 bytes at offset 100,
        // the next write goes to 104.
        return pwrite(Handle, rest.data(), rest.size(), static_cast<off_t>(offset + bytes.size() - rest.size()));
    });
}

bool File::AppendAt(uint64_t offset, std::string_view bytes)
{
    if (WriteAt(offset, bytes))
        return true;
    std::ignore = Truncate(offset);
    return false;
}

bool File::Truncate(uint64_t size)
{
    return ftruncate(Handle, static_cast<off_t>(size)) == 0;
}

bool File::Sync()
{
    return fdatasync(Handle) == 0;
}

void File::StartSync()
{
    sync_file_range(Handle, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void File::TakeOwnerAndMode(std::string_view path)
{
    if (struct stat old = {}; stat(std::string(path).c_str(), &old) == 0) {
        std::ignore = fchown(Handle, old.st_uid, old.st_gid);
        fchmod(Handle, old.st_mode & ACCESSPERMS);
    }
}

bool File::SetModified(time_t time)
{
    const timespec times[] = {{time, 0}, {time, 0}};
    return futimens(Handle, times) == 0;
}

bool File::IsCurrent() const
{
    struct stat status = {};
    return *this && stat(Name.c_str(), &status) == 0 && Identity == std::pair(status.st_dev, status.st_ino);
}

bool File::Refresh()
{
    return IsCurrent() || OpenWith(ReopenFlags);
}

FileLock File::Lock(LockKind kind)
{
    // The wait may end with a lock on a file that was renamed over meanwhile, which guards
    // nothing. Then the path is opened again and the new file locked; if it cannot be opened, the
    // loop ends with an empty lock.
    while (*this) {
        FileLock lock = LockOpenFile(kind);
        if (!lock || IsCurrent())
            return lock;
        OpenWith(ReopenFlags);
    }
    return {};
}

FileLock File::LockOpenFile(LockKind kind) const
{
    FileLock lock;
    std::weak_ptr<FileLock::Holder>& known = FileLock::Holder::All[Identity];
    // Without this lookup, a second open of the same file in this process would wait forever for
    // the process's own lock, since flock treats separately opened descriptors as strangers.
    lock.Held = known.lock();
    if (!lock) {
        known = lock.Held = std::make_shared<FileLock::Holder>(Identity, Handle);
        if (Uninterrupted([&] { return flock(lock.Held->Descriptor, LOCK_EX); }) != 0)
            return {};
    }
    if (kind == LockKind::WithFirstByte && !lock.Held->FirstByte && !lock.Held->LockFirstByte()) {
        FileLock refused;
        refused.Elsewhere = true;
        return refused;
    }
    return lock;
}

WorkFile::WorkFile(std::string_view target, mode_t permissions) : Target(FollowLinks(target))
{
    // The name says nothing of the target, so that no scan of a mail directory takes it for mail.
    static unsigned serial = 0;
    while (
        !Open(Format("%swork-%d-%u.tmp", DirectoryOf(Target), getpid(), ++serial), OpenMode::CreateNew, permissions)) {
        // A leftover from a process with the same number only costs another serial; any other
        // error leaves this object closed, and its writes fail.
        if (errno != EEXIST)
            return;
    }
    TakeOwnerAndMode(Target);
}

WorkFile::~WorkFile()
{
    if (!Committed)
        RemoveFile(Path());
}

bool WorkFile::Commit()
{
    // The bytes must be on disk before the name points to them, or a crash could leave the target
    // with missing contents.
    Committed = Sync() && RenameFile(Path(), Target);
    return Committed && SyncDirectory(DirectoryOf(Target));
}

std::optional<std::string> ReadFile(std::string_view path)
{
    return File(path, OpenMode::Read).ReadAll();
}

bool ReplaceFile(std::string_view path, std::string_view contents, mode_t permissions)
{
    // The lock outlives this temporary File and is released after the work file has gone out of
    // scope. A missing file gives an empty lock and is created.
    const FileLock lock = File(path, OpenMode::Read).Lock();
    WorkFile work(path, permissions);
    return work.Write(contents) && work.Commit();
}

bool AppendToFile(std::string_view path, std::string_view bytes, mode_t permissions)
{
    File file(path, OpenMode::OpenOrCreate, permissions);
    const FileLock lock = file.Lock();
    // The size is read only under the lock: Lock may have moved on to a new file, or another
    // process may have appended while this one waited.
    return lock && file.AppendAt(file.Size(), bytes);
}

bool CopyFile(std::string_view from, std::string_view to, mode_t permissions)
{
    const File source(from, OpenMode::Read);
    const auto status = StatusOf(from);
    if (!source || !status || !status->IsRegular)
        return false;
    WorkFile copy(to, permissions);
    for (uint64_t offset = 0; offset < source.Size(); offset += BlockSize) {
        const auto block = source.ReadAt(offset, BlockSize);
        if (!block || !copy.Write(*block))
            return false;
    }
    // This comes after the last write, which would set the time anew, and before the file gets its
    // final name.
    copy.SetModified(status->Modified);
    return copy.Commit();
}

bool MoveFile(std::string_view from, std::string_view to)
{
    if (RenameFile(from, to))
        return SyncDirectory(DirectoryOf(to));
    // Only a move between file systems is done by copying. errno is tested first, before stat can
    // change it.
    struct stat status = {};
    return errno == EXDEV && stat(std::string(from).c_str(), &status) == 0 &&
           CopyFile(from, to, status.st_mode & ACCESSPERMS) && RemoveFile(from);
}
