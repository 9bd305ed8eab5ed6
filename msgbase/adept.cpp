/*
 * Keeps a message base in three files, of which the data file decides what exists: Load builds the
 * table of messages from its headers alone. A message has the same record number in the index and
 * data files, and its header says where its text lies. Reads and changes fetch the header from
 * disk again, and the index file's change time tells other programs, and this one, of a deletion.
 */
#include "msgbase/adept.h"

#include "msgbase/storage/change_time.h"
#include "msgbase/storage/file_window.h"

namespace {

enum { IndexFile, TextFile, DataFile };
// In the order of the enum, whose values pick the file in Files and in the copies of a pack.
constexpr BaseFileName FileNames[] = {{".Index", ".NewIndex"}, {".Text", ".NewText"}, {".Data", ".NewData"}};

} // namespace

bool ADEPT::Open(std::string_view prefix)
{
    return OpenFiles(prefix, FileNames);
}

bool ADEPT::Load()
{
    // Taken before the headers are read, so that a deletion during the reading still shows as a
    // change later.
    IndexTime = ChangeTimeOf(Files[IndexFile].Path());
    std::vector<Entry> entries;
    FileWindow headers(Files[DataFile]);
    for (Records = 0; const auto header = headers.RecordAt<AdeptHeader>(Records * sizeof(AdeptHeader)); ++Records) {
        // A header numbered 0 is no message, but it counts in Records, since Place must stay the
        // record number.
        if (header->Number != 0)
            entries.push_back({header->Number, Records, header->IsLive()});
    }
    Table.Assign(std::move(entries));
    return !headers.Failed();
}

bool ADEPT::Unchanged()
{
    return Files[DataFile].Size() / sizeof(AdeptHeader) == Records &&
           ChangeTimeOf(Files[IndexFile].Path()) == IndexTime;
}

bool ADEPT::Next(uint32_t& number)
{
    const bool found = SharedBase::Next(number);
    Current = number;
    return found;
}

bool ADEPT::Previous(uint32_t& number)
{
    const bool found = SharedBase::Previous(number);
    Current = number;
    return found;
}

std::optional<AdeptHeader> ADEPT::LiveHeader(const Entry& entry)
{
    const auto header = Files[DataFile].ReadRecordAt<AdeptHeader>(entry.Place * sizeof(AdeptHeader));
    // The place may hold a deleted message or another one by now, so the table's word is not
    // enough.
    return header && header->IsLive() && header->Number == entry.Number ? header : std::nullopt;
}

bool ADEPT::Rewrite(const Entry& entry, const AdeptHeader& header)
{
    return Files[DataFile].WriteAt(entry.Place * sizeof(AdeptHeader), AsBytes(header));
}

bool ADEPT::LoadHeader(const Entry& entry)
{
    const auto header = LiveHeader(entry);
    if (!header)
        return false;
    // LoadText finds the text by this copy, so the header has to be loaded first.
    MsgHdr = *header;
    MsgHdr.CopyTo(*this);
    return true;
}

bool ADEPT::LoadText(TextLines& lines, int width)
{
    return ReadText(Files[TextFile], MsgHdr.TextOffset, MsgHdr.TextLength, lines, width);
}

bool ADEPT::StoreHeader(const Entry& entry)
{
    auto header = LiveHeader(entry);
    if (!header)
        return false;
    header->SetFlags(*this);
    return Rewrite(entry, *header);
}

bool ADEPT::Erase(const Entry& entry)
{
    auto header = LiveHeader(entry);
    if (!header)
        return false;
    header->Status |= AdeptHeader::Deleted;
    if (!Rewrite(entry, *header))
        return false;
    StampChange(Files[IndexFile].Path());
    // Taken over at once, or Unchanged would report this deletion as somebody else's.
    IndexTime = ChangeTimeOf(Files[IndexFile].Path());
    return true;
}

bool ADEPT::Append(const TextLines& lines)
{
    const Entry entry{Table.HighestEver() + 1, Records};
    const std::string text = JoinText(lines, "\r");
    uint64_t textEnd = Files[TextFile].Size();
    // Counted from whole records, so a partial one at the end is overwritten and both files stay
    // in step.
    uint64_t indexEnd = Records * sizeof(AdeptIndexEntry), dataEnd = Records * sizeof(AdeptHeader);
    AdeptHeader header = AdeptHeader::Of(*this, entry.Number);
    header.TextOffset = textEnd;
    header.TextLength = text.size();

    Appends appends;
    // A number that has wrapped round to 0 is refused, because Load would skip it. The header goes
    // last: until it is there, Load does not see the message.
    if (entry.Number == 0 || !appends.Write(Files[TextFile], textEnd, text) ||
        !appends.Write(Files[IndexFile], indexEnd, AsBytes(AdeptIndexEntry::Of(*this, entry.Number))) ||
        !appends.Write(Files[DataFile], dataEnd, AsBytes(header)))
        return false;
    appends.Keep();
    Table.Append(entry);
    ++Records;
    IndexTime = ChangeTimeOf(Files[IndexFile].Path());
    return true;
}

bool ADEPT::CopyLive(std::vector<PackedFile>& copies)
{
    FileWindow headers(Files[DataFile]), index(Files[IndexFile]), texts(Files[TextFile]);
    for (const Entry& entry : Table.All()) {
        if (!entry.Live)
            continue;
        auto header = headers.RecordAt<AdeptHeader>(entry.Place * sizeof(AdeptHeader));
        if (!header)
            return false;
        const auto slot = index.RecordAt<AdeptIndexEntry>(entry.Place * sizeof(AdeptIndexEntry));
        const std::string_view text = texts.Bytes(header->TextOffset, header->TextLength);
        // Texts close up over deleted ones: with 30, 100 and 50 bytes and the first deleted,
        // offsets 30 and 130 become 0 and 100.
        header->TextOffset = copies[TextFile].Size();
        header->TextLength = text.size();
        copies[DataFile].Append(AsBytes(*header));
        copies[IndexFile].Append(AsBytes(slot.value_or(AdeptIndexEntry{.Number = entry.Number})));
        copies[TextFile].Append(text);
    }
    return !index.Failed() && !texts.Failed();
}
