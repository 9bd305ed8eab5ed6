/*
 * Keeps the current file in the object's own FileEntry fields and moves it between there and the
 * index and data held by Files. A walk calls Load on the entries until one fills the fields, and
 * Loaded then remembers its place in the index. Changes to a stored file take the lock, look its
 * place up again and read its header afresh, because the fields may be older than the base. A
 * selection, while there is one, replaces the index as the path of First, Next and Previous.
 */
#include "records/files/file_base.h"

#include "records/files/file_list.h"
#include "records/support/crc.h"
#include "records/support/text.h"

bool TFileBase::Open(std::string_view directory, std::string_view areaKey)
{
    AreaKey = areaKey;
    // No checksum means no restriction: InArea then accepts every entry.
    AreaCrc = areaKey.empty() ? std::nullopt : std::optional(StringCrc32(areaKey));
    Close();
    Files = decltype(Files)(JoinPath(directory, "filebase"));
    return Files.Refresh();
}

void TFileBase::Close()
{
    Files = decltype(Files)();
    Loaded.reset();
    Selection.reset();
}

// Only the FileEntry part is emptied. The open base, its area and a selection stay.
void TFileBase::Clear()
{
    static_cast<FileEntry&>(*this) = FileEntry();
    Loaded.reset();
}

bool TFileBase::First(std::string_view pattern)
{
    // The step passed along is the direction in which LoadSelected looks on when a selected file
    // has gone.
    if (Selection)
        return LoadSelected(Selection->First(), &TCollection<Place>::Next);
    return Arrive(Files.First([&](const FILEBASEIDX& entry) { return Load(entry, pattern); }));
}

bool TFileBase::Next(std::string_view pattern)
{
    if (Selection)
        return LoadSelected(Selection->Next(), &TCollection<Place>::Next);
    return Arrive(Files.Next([&](const FILEBASEIDX& entry) { return Load(entry, pattern); }));
}

bool TFileBase::Previous()
{
    if (Selection)
        return LoadSelected(Selection->Previous(), &TCollection<Place>::Previous);
    return Arrive(Files.Previous([&](const FILEBASEIDX& entry) { return Load(entry); }));
}

bool TFileBase::Read(std::string_view name)
{
    // Searches the index even while there is a selection, and does not move the selection. The
    // name is compared first, so that headers are read only for entries of that name.
    return Arrive(Files.First([&](const FILEBASEIDX& entry) { return EqualsNoCase(entry.Name, name) && Load(entry); }));
}

bool TFileBase::Add()
{
    const FileLock lock = Files.Lock();
    // PrepareBlock has to come before IndexEntry, which copies the upload time and flags that it
    // sets. Without the lock nothing is appended, and no file is loaded afterwards.
    const std::string block = PrepareBlock();
    Loaded = lock ? Files.Append(IndexEntry(), block) : std::nullopt;
    return Loaded.has_value();
}

bool TFileBase::Add(FileEntry file)
{
    static_cast<FileEntry&>(*this) = std::move(file);
    return Add();
}

bool TFileBase::Replace()
{
    return EditNamed([&](Place& place, FILEBASEHDR& old) {
        const std::string block = PrepareBlock();
        FILEBASEIDX entry = IndexEntry();
        // The index keeps the area and the spelling of the name under which the file was found.
        entry.AreaCrc = place.Value.AreaCrc;
        entry.Name = place.Value.Name;
        old.Flags |= FileFlag::Deleted;
        // The old block is marked only after the new one has been appended, so a failed append
        // leaves it unmarked.
        return Files.Append(entry, block, 1, place.Number) && Files.Data.WriteAt(place.Value.Offset, AsBytes(old));
    });
}

bool TFileBase::ReplaceHeader()
{
    return EditNamed([&](Place& place, const FILEBASEHDR& old) {
        PrepareHeader();
        // The text behind the header is not rewritten, so the stored lengths must stay; others
        // would make BlockSize disagree with it.
        DescriptionLength = old.DescriptionLength;
        UploaderLength = old.UploaderLength;
        // IndexEntry returns offset 0, so the block's real offset is saved here and put back.
        const uint32_t offset = place.Value.Offset;
        place.Value = IndexEntry();
        place.Value.Offset = offset;
        return Files.Write(place, AsBytes<FILEBASEHDR>(*this));
    });
}

bool TFileBase::CountDownload()
{
    return EditNamed([&](const Place& place, FILEBASEHDR& header) {
        // Counts from the stored header: with 5 in the fields and 8 in the base, both become 9.
        // Other changed fields are not written.
        Downloads = ++header.Downloads;
        return Files.Data.WriteAt(place.Value.Offset, AsBytes(header));
    });
}

bool TFileBase::Delete()
{
    const FileLock lock = Files.Lock();
    auto place = lock && Loaded ? Files.FindAgain(*Loaded) : std::nullopt;
    auto header = place ? HeaderOf(place->Value) : std::nullopt;
    if (!header)
        return false;
    Loaded.reset();
    Selection.reset();
    // Header and index get the same value: index flags of 0x2000 become 0xA000 in both.
    header->Flags = place->Value.Flags |= FileFlag::Deleted;
    return Files.Write(*place, AsBytes(*header));
}

size_t TFileBase::ChangeLibrary(std::string_view oldKey, std::string_view newKey)
{
    const FileLock lock = Files.Lock();
    const auto inOldArea = [crc = StringCrc32(oldKey)](const FILEBASEIDX& entry) { return entry.AreaCrc == crc; };
    size_t moved = 0;
    // Going on behind each entry also ends the loop when both keys have the same checksum and a
    // moved entry still matches.
    for (auto place = Files.Find(inOldArea); lock && place; place = Files.Find(inOldArea, place->Number + 1)) {
        if (auto header = HeaderOf(place->Value)) {
            header->Area = newKey;
            // Taken from the field rather than from `newKey`, so that the index agrees with what
            // the header really holds.
            place->Value.AreaCrc = StringCrc32(header->Area);
            moved += Files.Write(*place, AsBytes(*header));
        }
    }
    return moved;
}

bool TFileBase::ReadFileList(std::string_view listFile, std::string_view directory)
{
    const auto list = ReadFile(listFile);
    const auto continuation = [](std::string_view line) {
        // The line " >and more" gives "and more".
        return line.size() > 1 && line[1] == '>' ? std::optional(line.substr(2)) : std::nullopt;
    };
    // A list that cannot be read yields no files and the result false. A name that ParseFileList
    // passes over does not make it false.
    bool stored = list.has_value();
    for (FileEntry& file : ParseFileList(list.value_or(""), directory, AreaKey, continuation))
        stored &= Add(std::move(file));
    Clear();
    return stored;
}

bool TFileBase::Pack()
{
    // A failed read gives nothing, while a block without a whole, valid header gives an empty
    // string.
    return Files.Pack([&](const FILEBASEIDX& entry) -> std::optional<std::string> {
        const auto bytes = Files.Data.ReadAt(entry.Offset, sizeof(FILEBASEHDR));
        if (!bytes)
            return std::nullopt;
        const auto header = FromBytes<FILEBASEHDR>(*bytes);
        if (bytes->size() < sizeof(header) || header.Magic != ValidMagic)
            return "";
        // With lengths of 100 and 10 the block is 268 + 110 = 378 bytes. If only 300 are there, 78
        // zero bytes fill it up.
        auto block = Files.Data.ReadAt(entry.Offset, header.BlockSize());
        if (block)
            block->resize(header.BlockSize()); // a block that was cut short must not run into the next
        return block;
    });
}

bool TFileBase::ReplaceAll(std::vector<FileEntry> files)
{
    // Blocks come from the given entries, so the current file's fields are untouched. The first
    // failing `add` ends the work.
    return Files.Rebuild([&](const auto& add) {
        return std::ranges::all_of(files, [&](FileEntry& file) {
            const std::string block = file.PrepareBlock();
            return add(file.IndexEntry(), block);
        });
    });
}

std::optional<FILEBASEHDR> TFileBase::HeaderOf(const FILEBASEIDX& entry) const
{
    const auto header = Files.RecordOf<FILEBASEHDR>(entry);
    return header && header->Magic == ValidMagic ? header : std::nullopt;
}

FileEntry TFileBase::FileOf(const FILEBASEIDX& entry, const FILEBASEHDR& header) const
{
    // If the text cannot be read, the file still loads, without description and uploader.
    const auto text = Files.Data.ReadAt(entry.Offset + sizeof(header), header.BlockSize() - sizeof(header));
    return ParseFileBlock(header, text.value_or(""));
}

bool TFileBase::Load(const FILEBASEIDX& entry, std::string_view pattern)
{
    // The index answers area and name first, so a header is read only for entries that pass both.
    // The fields change only when that header is valid.
    const auto header = InArea(entry) && MatchName(entry.Name, pattern) ? HeaderOf(entry) : std::nullopt;
    if (header)
        static_cast<FileEntry&>(*this) = FileOf(entry, *header);
    return header.has_value();
}

bool TFileBase::Arrive(bool moved)
{
    // A walk that finds nothing leaves the former file loaded, in step with the fields.
    if (moved)
        Loaded = Files.Cursor;
    return moved;
}

// Steps over the files that have gone since the selection was made.
bool TFileBase::LoadSelected(const Place* place, Place* (TCollection<Place>::*step)())
{
    for (; place && Files.Refresh(); place = std::invoke(step, *Selection)) {
        if (const auto now = Files.FindAgain(*place); now && Load(now->Value)) {
            Loaded = now;
            return true;
        }
    }
    return false;
}

// Hands `edit`, under the lock, the stored file that `Name` names. Of several, that is the one loaded.
bool TFileBase::EditNamed(const std::function<bool(Place&, FILEBASEHDR&)>& edit)
{
    const FileLock lock = Files.Lock();
    if (!lock)
        return false;
    const auto isNamed = [&](const FILEBASEIDX& entry) {
        return InArea(entry) && EqualsNoCase(entry.Name, Name) && HeaderOf(entry);
    };
    // If two areas have a GAME.ZIP and one of them is loaded, that one is edited. Otherwise it is
    // the first of that name in the open area.
    auto place = Loaded && EqualsNoCase(Loaded->Value.Name, Name) ? Files.FindAgain(*Loaded) : Files.Find(isNamed);
    auto header = place ? HeaderOf(place->Value) : std::nullopt;
    if (!header || !edit(*place, *header))
        return false;
    // Reached only after a successful edit, and keeps the place with the changes that `edit` made
    // to it.
    Loaded = place;
    return true;
}
