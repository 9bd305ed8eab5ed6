#include "mailproc/pass_lock.h"
#include "mailproc/tic/arrival.h"
#include "mailproc/toss/inbound_files.h"
#include "records/nodes/nodes.h"
#include "records/support/crc.h"
#include "records/support/text.h"

namespace {

constexpr std::string_view TicExtension = ".tic", BadExtension = ".bad";
constexpr size_t MaxTicSize = 1024 * 1024;
constexpr size_t BlockSize = 64 * 1024;

// The extension need not be the last: some mailers add to a name that is taken.
bool IsTicName(std::string_view name)
{
    return ContainsNoCase(name, TicExtension) && !EndsWithNoCase(name, BadExtension);
}

// A line stores a file whose name is taken under that name with another last character.
bool IsSpareNameFor(std::string_view spare, std::string_view name)
{
    return spare.size() == name.size() && StartsWithNoCase(spare, name.substr(0, name.size() - 1)) &&
           (IsDigit(spare.back()) || IsLetter(spare.back()));
}

// Under a spare name only the contents tell a TIC from, say, a picture.
bool MayBeTic(std::string_view name)
{
    return IsTicName(name) || IsSpareNameFor(ExtensionOf(name), TicExtension);
}

// What cannot be read, or is too large to be a TIC, gives one that is not valid.
Tic ReadTic(std::string_view path)
{
    const File file(path, OpenMode::Read);
    return file.Size() <= MaxTicSize ? ParseTic(file.ReadAll().value_or("")) : Tic{};
}

std::optional<uint32_t> CrcOfFile(std::string_view path)
{
    if (!IsRegularFile(path, Links::DoNotFollow))
        return std::nullopt;
    const File file(path, OpenMode::Read);
    uint32_t crc = Crc32Start;
    uint64_t offset = 0;
    while (const auto block = file.ReadAt(offset, BlockSize)) {
        if (block->empty())
            return ~crc;
        crc = StringCrc32(*block, crc);
        offset += block->size();
    }
    return std::nullopt;
}

// The file with this CRC that came while an earlier one had the name.
std::optional<std::string> FindUnderSpareName(std::string_view path, uint32_t crc)
{
    for (const std::string& name : ListDirectory(DirectoryOf(path))) {
        std::string spare = JoinPath(DirectoryOf(path), name);
        if (IsSpareNameFor(name, FileNameOf(path)) && CrcOfFile(spare) == crc)
            return spare;
    }
    return std::nullopt;
}

} // namespace

void TTicProcessor::Import()
{
    const FileLock pass = LockMailPass(Cfg, Log);
    if (!pass)
        return;
    std::vector<std::string> invalid;
    for (const std::string& name : WaitingFiles(Inbound, MayBeTic)) {
        const std::string path = JoinPath(Inbound, name);
        Arrival arrival(Cfg, ReadTic(path), path);
        if (!IsTicName(name) && (!arrival.IsValid() || arrival.From.empty()))
            continue;
        if (!arrival.IsValid()) {
            invalid.push_back(path);
            continue;
        }
        const Outcome outcome = ImportTic(arrival);
        if (outcome == Outcome::Done)
            Delete(arrival);
        else if (outcome == Outcome::Refused)
            SetAside(path);
    }
    // These come last, since a file such as "my.tickets.zip" may have had a TIC of its own.
    for (const std::string& path : invalid) {
        if (Exists(path)) {
            Log.Write("!%s names no area or no file", path);
            SetAside(path);
        }
    }
}

TTicProcessor::Outcome TTicProcessor::ImportTic(Arrival& arrival)
{
    Log.Write(":AREA: %s", arrival.Area);
    Log.Write(":%s - %s", arrival.File, arrival.Desc.empty() ? "" : arrival.Desc.front());
    Log.Write(":Originated by %s", arrival.Origin);
    arrival.ListLine =
        Format(" %-12.12s  %7ld  %-19.19s  %-24.24s", arrival.File, arrival.Size, arrival.Area, arrival.From);
    Display.AddLine("%s", arrival.ListLine);

    if (!arrival.HasSafeNames()) {
        Log.Write("!Bad file name in %s", arrival.TicPath);
        NoteInList(arrival, " Bad name");
        return Outcome::Refused;
    }
    if (!arrival.FileData.ReadEcho(arrival.Area)) {
        Log.Write("!Unknown area \"%s\" in %s", arrival.Area, arrival.TicPath);
        NoteInList(arrival, " Bad area");
        return Outcome::Refused;
    }
    if (!arrival.Links.Load(arrival.Area) && !arrival.Links.IsComplete()) {
        Log.Write("!Unable to read the links of %s", arrival.Area);
        return Outcome::TryAgain;
    }
    if (IsArriving(arrival.InboundPath))
        return Outcome::TryAgain;
    // Every check is made, so that the log names all that is wrong.
    const bool trusted = Check(arrival), intact = CheckCrc(arrival);
    if (!trusted || !intact || !CopyToArea(arrival))
        return Outcome::Refused;

    DeleteReplaced(arrival);
    return EnterInFileBase(arrival) && Forward(arrival) ? Outcome::Done : Outcome::TryAgain;
}

// Whether the sender may feed this area, and knows its password.
bool TTicProcessor::Check(Arrival& arrival)
{
    const bool mayFeed = arrival.Links.Check(arrival.Sender) ? !arrival.Links.ReceiveOnly : !Cfg.SecureMail;
    if (!mayFeed) {
        Log.Write("!Bad origin node %s", arrival.From);
        NoteInList(arrival, " Bad origin");
    }

    TNodes node(Cfg.NodelistPath);
    node.Read(arrival.Sender);
    const bool knowsPassword = node.TicPassword.empty() || EqualsNoCase(node.TicPassword, arrival.Pw);
    if (!knowsPassword) {
        Log.Write("!Bad password from %s", arrival.From);
        NoteInList(arrival, " Bad password");
    }
    return mayFeed && knowsPassword;
}

bool TTicProcessor::CheckCrc(Arrival& arrival)
{
    const auto crc = CrcOfFile(arrival.InboundPath);
    if (crc == arrival.Crc)
        return true;
    if (const auto spare = FindUnderSpareName(arrival.InboundPath, arrival.Crc)) {
        arrival.InboundPath = *spare;
        return true;
    }
    if (!crc)
        Log.Write("!Unable to read %s", arrival.InboundPath);
    else
        Log.Write("!%s bad CRC! (%08lX / %08lX)", arrival.File, arrival.Crc, *crc);
    return false;
}

void TTicProcessor::NoteInList(Arrival& arrival, std::string_view remark)
{
    Display.UpdateLine("%s", arrival.ListLine.append(remark));
}

void TTicProcessor::Delete(const Arrival& arrival)
{
    Log.Write("+Deleting %s", arrival.TicPath);
    if (!RemoveFile(arrival.TicPath))
        Log.Write("!Unable to delete %s", arrival.TicPath);
    // Where the inbound is the area's own directory, this is the only copy.
    if (FollowLinks(arrival.InboundPath) != FollowLinks(arrival.FiledPath()))
        RemoveFile(arrival.InboundPath);
}

void TTicProcessor::SetAside(const std::string& ticPath)
{
    const std::string stem = ticPath.substr(0, ticPath.size() - TicExtension.size());
    std::string badPath = stem + std::string(BadExtension);
    for (int number = 1; Exists(badPath); ++number)
        badPath = Format("%s.%d%s", stem, number, BadExtension);
    Log.Write(":Renaming %s in %s", ticPath, badPath);
    if (!RenameFile(ticPath, badPath))
        Log.Write("!Unable to rename %s", ticPath);
}
