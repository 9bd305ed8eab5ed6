/*
 * Keeps a message area as a directory of numbered files, with a table in memory that leads from a
 * number to a file name. Refresh lists the directory again when its change time differs from the
 * remembered one, and that time also serves as the sign of an open area. The class notes its own
 * changes in NoteOwnChange, so that they cause no new listing. A new message goes to a work file
 * first and then takes a free name. Paths written to wait in Unsynced until Sync flushes them.
 */
#include "msgbase/fido_msg.h"

#include "msgbase/storage/change_time.h"
#include "records/support/format.h"
#include "records/support/path.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

constexpr uint32_t MarkNumber = 1;
// Above this many files it is quicker to sync their whole file system.
constexpr size_t MostFilesSyncedSingly = 64;

std::string NameOf(uint32_t number)
{
    return std::to_string(number) + ".msg";
}

// What a short file does not have reads as zero.
std::optional<FidoMsgHeader> HeaderIn(const File& file)
{
    const auto bytes = file.ReadAt(0, sizeof(FidoMsgHeader));
    return bytes ? std::optional(FromBytes<FidoMsgHeader>(*bytes)) : std::nullopt;
}

bool LooksLikeEchoMail(const TextLines& lines)
{
    return std::ranges::any_of(
        lines, [](const auto& line) { return IsKludge(line, "PATH") || line.starts_with(SeenByPrefix); });
}

// Not every file system can refuse a rename onto a name in use, but all can refuse a link.
bool RenameToFreeName(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL is the answer of a file system that lacks the flag. Create reads errno afterwards,
    // and EEXIST from either call tells it that the name is in use.
    if (errno != EINVAL || link(from.c_str(), to.c_str()) != 0)
        return false;
    RemoveFile(from);
    return true;
}

bool SyncFileSystemOf(const std::string& directory)
{
    // A failed open needs no test of its own: syncfs refuses descriptor -1, and the result is
    // false.
    const int descriptor = open(directory.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = syncfs(descriptor) == 0;
    close(descriptor);
    return synced;
}

} // namespace

bool FIDOSDM::Open(std::string_view directory, AreaKind kind)
{
    Close();
    BasePath = JoinPath(AdjustPath(directory), "");
    Kind = kind;
    return Refresh();
}

void FIDOSDM::Close()
{
    // Access fails for the empty path, so Refresh leaves the area closed with no names and an
    // empty table.
    BasePath.clear();
    Refresh();
    Current = 0;
}

bool FIDOSDM::Refresh()
{
    // The time is taken before the directory is listed. If it were taken afterwards, a file that
    // arrived during the listing could be missed for good.
    const int64_t changed = ChangeTimeOf(BasePath);
    if (changed != 0 && changed == DirectoryTime)
        return true;
    DirectoryTime = access(BasePath.c_str(), R_OK | X_OK) == 0 ? changed : 0;
    Names = IsOpen() ? ListDirectory(BasePath) : std::vector<std::string>();
    std::vector<Entry> entries;
    for (uint32_t place = 0; place < Names.size(); ++place) {
        if (const auto number = NumberOfMsgFile(Names[place]))
            entries.push_back({*number, place});
    }
    Table.Assign(std::move(entries));
    return IsOpen();
}

void FIDOSDM::NoteOwnChange()
{
    // The time is read after the change, so the next Refresh finds it equal and keeps the table.
    // AddLines and Delete therefore bring the table up to date themselves.
    StampChange(BasePath);
    DirectoryTime = ChangeTimeOf(BasePath);
    DirectoryUnsynced = true;
}

// One number can have several files, such as 5.msg and 5.MSG. The first that opens counts.
File FIDOSDM::OpenMessage(uint32_t number, OpenMode mode)
{
    File file;
    const NumberTable& messages = Messages();
    for (uint32_t position = messages.PositionOf(number); position != 0 && messages.NumberAt(position) == number;) {
        if (file.Open(PathOf(Names[messages.At(position++)->Place]), mode))
            break;
    }
    return file;
}

// Loads the header fields, and returns the file's bytes with up to `textLength` of them behind the header.
std::optional<std::string> FIDOSDM::LoadMessage(uint32_t number, uint64_t textLength)
{
    New();
    auto bytes = OpenMessage(number, OpenMode::Read).ReadAt(0, sizeof(FidoMsgHeader) + textLength);
    if (bytes) {
        Id = number;
        FromBytes<FidoMsgHeader>(*bytes).CopyTo(*this);
    }
    return bytes;
}

bool FIDOSDM::ReadLines(uint32_t number, TextLines& lines, int width)
{
    lines.Clear();
    const auto bytes = LoadMessage(number, UINT32_MAX);
    if (!bytes)
        return false;
    // A file shorter than the header gives an empty text here; substr would throw for a start
    // beyond the end.
    const std::string_view text = std::string_view(*bytes).substr(std::min(bytes->size(), sizeof(FidoMsgHeader)));
    SplitText(text.substr(0, text.find('\0')), width, lines);
    // This has to follow SplitText, because it reads the kludges from the lines. It replaces the
    // bare net/node addresses that LoadMessage set.
    CompleteFromKludges(*this, FromBytes<FidoMsgHeader>(*bytes).Route(), lines);
    return true;
}

// The file is written under a name that means nothing, so that no reader ever meets half a message.
FIDOSDM::Outcome FIDOSDM::Create(const std::string& name, std::string_view contents)
{
    // The name does not begin with a digit, so NumberOfMsgFile refuses it and a listing never
    // takes it for a message. The process id keeps two processes from writing the same work file.
    const std::string work = PathOf(Format("work-%d.tmp", getpid()));
    Outcome outcome = Outcome::Failed;
    if (File(work, OpenMode::Truncate).Write(contents)) {
        if (RenameToFreeName(work, PathOf(name)))
            outcome = Outcome::Done;
        else if (errno == EEXIST)
            outcome = Outcome::NameTaken;
    }
    if (outcome == Outcome::Done)
        Unsynced.push_back(PathOf(name));
    else
        RemoveFile(work);
    // A failed attempt is noted too, since making and removing the work file also changes the
    // directory.
    NoteOwnChange();
    return outcome;
}

uint32_t FIDOSDM::NextNumber(const TextLines& lines)
{
    const uint32_t highest = Highest();
    // Number 1 stays free for the mark in an empty echomail area, so its first message is 2.msg.
    // An empty area of another kind begins with 1 unless the lines look like echomail, and a
    // highest number of 7 gives 8 in any area.
    return highest == 0 && (Kind == AreaKind::Echo || LooksLikeEchoMail(lines)) ? MarkNumber + 1 : highest + 1;
}

bool FIDOSDM::AddLines(const TextLines& lines)
{
    std::string contents(AsBytes(FidoMsgHeader::Of(*this)));
    if (Kind == AreaKind::NetMail)
        contents += JoinText(MissingAddressLines(*this, lines), "\r");
    contents.append(JoinText(lines, "\r")).push_back('\0');

    // Past 4294967295 the number wraps to 0, which is no message number and ends the loop.
    for (uint32_t number = NextNumber(lines); IsOpen() && number != 0; ++number) {
        const Outcome outcome = Create(NameOf(number), contents);
        if (outcome == Outcome::Failed)
            return false;
        // When the name was taken, it is the message of another line that exists.
        Table.Append({number, static_cast<uint32_t>(Names.size())});
        // The entry above took the size of Names as its place, so the name must be added after it.
        Names.push_back(NameOf(number));
        if (outcome == Outcome::Done)
            return true;
    }
    return false;
}

bool FIDOSDM::WriteHeader(uint32_t number)
{
    File file = OpenMessage(number, OpenMode::Update);
    auto header = HeaderIn(file);
    // The mark message is refused because Update would overwrite its NextReply, which is the mark.
    if (!header || IsMarkMessage(number))
        return false;
    header->Update(*this);
    Unsynced.push_back(file.Path());
    return file.WriteAt(0, AsBytes(*header));
}

bool FIDOSDM::Delete(uint32_t number)
{
    if (!Messages().Find(number) || IsMarkMessage(number))
        return false;
    // The highest number will be given again, and the mark must not hide that message from the export.
    if (uint32_t mark = 0, below = MarkNumber; number == Highest() && GetHWM(mark)) {
        if (const Entry* before = Table.Before(number))
            below = before->Number;
        // The mark is lowered before any file goes, so a failure here leaves the message in place.
        // With messages 1, 7 and 9 and a mark of 9, deleting 9 stores 7, and the next message, 8,
        // is still above the mark.
        if (mark > below && !SetHWM(below))
            return false;
    }
    while (const Entry* entry = Table.Find(number)) {
        if (!RemoveFile(PathOf(Names[entry->Place])))
            return false;
        // The name itself stays in Names, because the other entries find theirs by position.
        Table.Remove(*entry);
        NoteOwnChange();
    }
    return true;
}

bool FIDOSDM::IsMarkMessage(uint32_t number)
{
    if (number != MarkNumber || !IsOpen())
        return false;
    const auto header = HeaderIn(File(PathOf(NameOf(MarkNumber)), OpenMode::Read));
    return header && header->HoldsMark();
}

bool FIDOSDM::GetHWM(uint32_t& mark)
{
    const auto header = Refresh() ? HeaderIn(File(PathOf(NameOf(MarkNumber)), OpenMode::Read)) : std::nullopt;
    const bool known = header && header->HoldsMark() && Highest() <= UINT16_MAX;
    mark = known ? header->NextReply.Value() : 0;
    return known;
}

bool FIDOSDM::SetHWM(uint32_t mark)
{
    if (!Refresh())
        return false;
    const std::string name = NameOf(MarkNumber);
    // The field has 16 bits: 70000 is stored as 65535, where a plain cast would make it 4464.
    const std::string contents = MakeMarkMessage(std::min<uint32_t>(mark, UINT16_MAX));
    if (!IsMarkMessage(MarkNumber))
        return Table.Find(MarkNumber) || Create(name, contents) != Outcome::Failed;
    Unsynced.push_back(PathOf(name));
    return File(PathOf(name), OpenMode::Update).WriteAt(0, contents);
}

bool FIDOSDM::Sync()
{
    // A file that no longer exists counts as synced, as a message may be deleted between its
    // writing and the sync.
    const auto synced = [](const std::string& path) { return File(path, OpenMode::Read).Sync() || !Exists(path); };
    if (Unsynced.size() > MostFilesSyncedSingly)
        SyncFailed |= !SyncFileSystemOf(BasePath);
    else
        SyncFailed |= !std::ranges::all_of(Unsynced, synced) || (DirectoryUnsynced && !SyncDirectory(BasePath));
    // The paths are dropped even after a failure. SyncFailed is not reset, so each later call
    // returns false as well.
    Unsynced.clear();
    DirectoryUnsynced = false;
    return !SyncFailed;
}
