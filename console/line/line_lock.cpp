#include "console/line/line_lock.h"

#include "records/support/format.h"
#include "records/support/path.h"
#include "records/support/text.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

bool LineLock::Claim(std::string_view device, std::string_view directory)
{
    const std::string name(FileNameOf(FollowLinks(device)));
    const std::string path = JoinPath(directory, Format("%s.lck", name));
    // Reading is enough for the lock, when another account made the file; only the number is then left out.
    if (name.empty() || !(Record.Open(path, OpenMode::OpenOrCreate, PublicFile) || Record.Open(path, OpenMode::Read)))
        return true;
    // Without waiting: the other process may serve the line for months.
    if (flock(Record.Descriptor(), LOCK_EX | LOCK_NB) != 0)
        return errno != EWOULDBLOCK;
    Held = true;
    // A number left by a process that has ended means nothing, so it goes first.
    (void)(Record.Truncate(0) && Record.WriteAt(0, Format("%d\n", getpid())));
    return true;
}

LineLock::~LineLock()
{
    if (Held)
        (void)Record.Truncate(0);
}

pid_t LineLock::Holder() const
{
    return static_cast<pid_t>(LeadingNumber(Record.ReadAll().value_or("")));
}
