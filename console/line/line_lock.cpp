#include "console/line/line_lock.h"

#include "records/support/format.h"
#include "records/support/path.h"
#include "records/support/text.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

constexpr int MaxTries = 10;

std::string LockPath(std::string_view directory, std::string_view name)
{
    return name.empty() ? std::string() : JoinPath(directory, Format("%s.lck", name));
}

} // namespace

bool LineLock::Claim(std::string_view device, std::string_view directory)
{
    const std::string line = LockPath(directory, FileNameOf(device));
    std::string behind = LockPath(directory, FileNameOf(FollowLinks(device)));
    // One process cannot lock one file twice.
    if (behind == line)
        behind.clear();
    Refused = !Line.Take(line) ? &Line : !Device.Take(behind) ? &Device : nullptr;
    return Refused == nullptr;
}

void LineLock::ReleaseDevice()
{
    Device.Release();
}

std::string LineLock::Refusal(std::string_view device) const
{
    if (Refused != nullptr && !Refused->Failure().empty())
        return Format("Unable to claim %s: %s", device, Refused->Failure());
    const pid_t holder = Refused != nullptr ? Refused->Holder() : 0;
    return holder != 0 ? Format("%s is in use by process %d", device, holder)
                       : Format("%s is in use by another process", device);
}

LineLock::Lock::~Lock()
{
    Release();
}

bool LineLock::Lock::Take(const std::string& path)
{
    if (Held && path == Path)
        return true;
    Release();
    Path = path;
    Problem.clear();
    if (path.empty())
        return true;
    // A holder removes the file as it lets go, and whoever locked that file meanwhile holds nothing.
    for (int tries = 0; tries < MaxTries; ++tries) {
        // Reading is enough for the lock, when another account made the file; only the number is then left out.
        if (!Record.Open(path, OpenMode::OpenOrCreate, PublicFile) && !Record.Open(path, OpenMode::Read)) {
            Problem = Format("%s: %s", path, std::strerror(errno));
            return false;
        }
        if (!TakeOpenFile())
            return false;
        if (Record.IsCurrent()) {
            Held = true;
            // A number left by a process that has ended means nothing, so it goes first.
            (void)(Record.Truncate(0) && Record.WriteAt(0, Format("%d\n", getpid())));
            return true;
        }
        Record.Close();
    }
    Problem = Format("%s keeps being replaced", path);
    return false;
}

// Without waiting: the other process may serve the line for months.
bool LineLock::Lock::TakeOpenFile()
{
    if (flock(Record.Descriptor(), LOCK_EX | LOCK_NB) == 0)
        return true;
    if (errno != EWOULDBLOCK)
        Problem = Format("%s: %s", Path, std::strerror(errno));
    return false;
}

void LineLock::Lock::Release()
{
    // Removed while it is still locked, so that nobody takes the file as it goes.
    if (std::exchange(Held, false) && Record.IsCurrent())
        RemoveFile(Path);
    Record.Close();
}

pid_t LineLock::Lock::Holder() const
{
    return static_cast<pid_t>(LeadingNumber(Record.ReadAll().value_or("")));
}
