#include "mailer/transfer/incoming_file.h"

#include "mailer/transfer/transfer_report.h"
#include "records/outbound/layout.h"
#include "records/support/path.h"
#include "records/support/text.h"

#include <fcntl.h>

namespace {

constexpr size_t WriteSize = 256 * 1024;

// What may replace the last character of a name that is taken, in the order of trying.
std::string SpareEndings(std::string_view name)
{
    constexpr std::string_view Digits = "0123456789";
    const size_t next = IsDigit(name.back()) ? Digits.find(name.back()) + 1 : 0;
    std::string endings(Digits.substr(next));
    // A bundle is unpacked only if its name ends in a digit.
    if (HasArcFlag(name))
        endings += Digits.substr(0, next);
    return endings + "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
}

} // namespace

IncomingFile::~IncomingFile()
{
    if (!Target)
        return;
    // The sender names a packet anew for each session, so half of one would never be continued.
    if (IsPacketName(FileNameOf(Where))) {
        RemoveFile(Receiving());
        return;
    }
    Flush();
}

IncomingFile::Verdict IncomingFile::Open(const FileOffer& offer, std::string_view directory, std::string_view name)
{
    Facts = offer;
    Where = JoinPath(directory, name);
    LogStart(Line, "Receiving", offer.Name, offer.Size);
    const Verdict verdict = IsPlainFileName(name) && offer.Size <= MaxTransferSize ? Place() : Verdict::Impossible;
    if (verdict == Verdict::Impossible)
        Line.Log("!Unable to store %s", offer.Name);
    return verdict;
}

IncomingFile::Verdict IncomingFile::Place()
{
    if (Take(OpenMode::CreateNew))
        return Verdict::Wanted;
    // Mail under its own name is whole, and only what is still arriving is continued.
    const bool whole = !IsMail() || StatusOf(Where, Links::DoNotFollow).has_value();
    const bool arriving = !IsMail() || !whole;
    const std::optional<FileStatus> existing = StatusOf(whole ? Where : Receiving(), Links::DoNotFollow);
    if (!existing)
        return Verdict::Impossible;

    const bool sameFile = existing->IsRegular && Facts.Modified != 0 && existing->Modified == Facts.Modified;
    if (sameFile && arriving && existing->Size < Facts.Size)
        return Resume(static_cast<uint32_t>(existing->Size));
    if (sameFile && whole && existing->Size == Facts.Size) {
        Line.Log("+Already have %s", Where);
        return Verdict::AlreadyHave;
    }
    return Rename();
}

IncomingFile::Verdict IncomingFile::Resume(uint32_t length)
{
    Line.Log("+Synchronizing to offset %lu", length);
    Length = length;
    return Take(OpenMode::Update) && Target.Seek(length) ? Verdict::Wanted : Verdict::Impossible;
}

IncomingFile::Verdict IncomingFile::Rename()
{
    for (const char ending : SpareEndings(FileNameOf(Where))) {
        Where.back() = ending;
        if (Take(OpenMode::CreateNew)) {
            Line.Log("+Renaming dupe file %s", Where);
            return Verdict::Wanted;
        }
    }
    return Verdict::Impossible;
}

bool IncomingFile::Take(OpenMode mode)
{
    // Nor does mail arrive beside a whole file of its name.
    if (mode == OpenMode::CreateNew && IsMail() && StatusOf(Where, Links::DoNotFollow))
        return false;
    Target.Open(Receiving(), mode, Permissions);
    Arriving = Target.Lock();
    // From the first byte on, so that no kill leaves it without.
    if (Target && mode == OpenMode::CreateNew)
        Stamp();
    return static_cast<bool>(Target);
}

bool IncomingFile::Append(std::string_view data)
{
    if (data.size() > MaxTransferSize - Length)
        return WriteFailed();
    Unwritten += data;
    Length += static_cast<uint32_t>(data.size());
    return Unwritten.size() < WriteSize || Flush() || WriteFailed();
}

bool IncomingFile::Finish()
{
    if (!Flush())
        return WriteFailed();
    // At its full length it would pass for a file that we already have.
    if (!Target.Sync() || !Deliver()) {
        RemoveFile(Receiving());
        return WriteFailed();
    }
    if (!SyncDirectory(DirectoryOf(Where))) {
        RemoveFile(Where);
        return WriteFailed();
    }
    Target.Close();
    Arriving = {};
    return true;
}

bool IncomingFile::IsMail() const
{
    const std::string_view name = FileNameOf(Where);
    return IsPacketName(name) || IsBundleName(name);
}

std::string IncomingFile::Receiving() const
{
    return IsMail() ? Where + std::string(PartialEnding) : Where;
}

// Gives arrived mail its own name, which nothing may have taken meanwhile.
bool IncomingFile::Deliver()
{
    return !IsMail() || renameat2(AT_FDCWD, Receiving().c_str(), AT_FDCWD, Where.c_str(), RENAME_NOREPLACE) == 0;
}

bool IncomingFile::Flush()
{
    const bool written = Target.Write(Unwritten);
    Unwritten.clear();
    // The sender's time marks it as this file, also when a kill cuts it short, so that the next session continues it.
    Stamp();
    // The disk works while the line does, which leaves little for the wait at the end.
    sync_file_range(Target.Descriptor(), 0, 0, SYNC_FILE_RANGE_WRITE);
    return written;
}

void IncomingFile::Stamp()
{
    if (Facts.Modified != 0)
        Target.SetModified(Facts.Modified);
}

bool IncomingFile::WriteFailed() const
{
    Line.Log("!Unable to write %s", Where);
    return false;
}
