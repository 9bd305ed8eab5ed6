#include "msgbase/jam.h"

#include "msgbase/formats/packed_bases.h"
#include "msgbase/storage/file_window.h"
#include "records/support/clock.h"
#include "records/support/record_file.h"

#include <functional>
#include <tuple>
#include <unordered_map>

namespace {

enum { Jdx, Jdt, Jhr };
constexpr BaseFileName FileNames[] = {{".jdx", ".$dx"}, {".jdt", ".$dt"}, {".jhr", ".$dr"}};
constexpr size_t HeaderReadLength = 1024; // a header and its subfields usually come with one read
constexpr uint64_t HeaderReadAhead = 64 * 1024, TextReadAhead = 256 * 1024;

} // namespace

bool JAM::Open(std::string_view prefix)
{
    Files.IsWhole = IsWholeJamBase;
    if (!OpenFiles(prefix, FileNames, LockKind::WithFirstByte))
        return false;
    // A tosser that misses the file of last-read pointers takes the base for new, and empties it.
    File lastRead(std::string(prefix) + ".jlr", OpenMode::CreateNew);
    if (lastRead)
        lastRead.TakeOwnerAndMode(Files[Jhr].Path());
    return true;
}

bool JAM::LoadBaseHeader()
{
    if (Files[Jhr].Size() < JamFirstMessage) {
        const JamBaseHeader fresh{
            .Signature = FixedString<4>(JamSignature), .Created = static_cast<uint32_t>(Now()), .BaseNumber = 1};
        std::string padded(AsBytes(fresh));
        padded.resize(JamFirstMessage);
        if (Files[Jdx].Size() != 0 || !Files[Jhr].AppendAt(0, padded))
            return false;
    }
    BaseHdr = Files[Jhr].ReadRecordAt<JamBaseHeader>(0).value_or(JamBaseHeader());
    return BaseHdr.Signature == JamSignature;
}

// The messages are counted rather than taken from the base header, which a crash or another program can
// leave wrong.
bool JAM::Load()
{
    const auto index = Files[Jdx].ReadAll();
    if (!index || !LoadBaseHeader())
        return false;
    IndexEnd = index->size() - index->size() % sizeof(JamIndexEntry);
    TextEnd = Files[Jdt].Size();
    Texts.Forget();
    HeaderEnd = Files[Jhr].Size();
    Headers.Forget();

    std::vector<Entry> entries;
    FileWindow headers(Files[Jhr]);
    uint64_t indexedEnd = JamFirstMessage;
    // A pack leaves each live message at the place of its number, each header and each text right after the one
    // before, empty entries for the numbers between, and nothing else.
    Compact = IndexEnd == index->size();
    uint64_t place = 0, packedText = 0;
    for (const JamIndexEntry& slot : ParseRecords<JamIndexEntry>(*index)) {
        const uint64_t number = BaseHdr.BaseNumber + place++;
        // Other programs leave unused slots, which point far behind the end.
        if (slot.Offset < JamFirstMessage || slot.Offset >= HeaderEnd) {
            Compact &= slot.Offset == UINT32_MAX && slot.ReceiverCrc == UINT32_MAX;
            continue;
        }
        const auto header = headers.RecordAt<JamMessageHeader>(slot.Offset);
        if (!header || !header->IsMessage()) {
            Compact = false;
            continue;
        }
        entries.push_back({header->Number, slot.Offset, header->IsLive()});
        Compact &= header->IsLive() && header->Number == number && slot.Offset == indexedEnd && slot.ReceiverCrc != 0 &&
                   header->TextOffset == packedText;
        indexedEnd = std::max(indexedEnd, slot.Offset + header->Length());
        packedText += header->TextLength;
    }
    Table.Assign(std::move(entries));
    Compact &= indexedEnd == HeaderEnd && packedText == TextEnd && BaseHdr.ActiveMessages == Table.Count();
    if (headers.Failed() || (Table.Count() < BaseHdr.ActiveMessages && !IndexHeadersFrom(indexedEnd)))
        return false;
    // Other programs show the count, and a delete that a kill cut short leaves it one too high.
    if (Table.Count() != BaseHdr.ActiveMessages)
        std::ignore = StoreActiveCount(Table.Count());
    return true;
}

// The messages that the index has lost are still in the header file, until a pack goes by the index.
bool JAM::IndexHeadersFrom(uint64_t offset)
{
    FileWindow headers(Files[Jhr]);
    for (std::optional<JamMessageHeader> header; offset <= UINT32_MAX; offset += header->Length()) {
        header = headers.RecordAt<JamMessageHeader>(offset);
        if (!header || !header->IsMessage())
            break;
        if (header->Number <= Table.HighestEver())
            continue;
        const Entry entry{header->Number, static_cast<uint32_t>(offset), header->IsLive()};
        const uint32_t receiverCrc =
            JamReceiverCrc(JamReceiver(headers.Bytes(offset + sizeof(*header), header->SubfieldLength)));
        if (!Files[Jdx].AppendAt(IndexEnd, AsBytes(JamIndexEntry{.ReceiverCrc = receiverCrc, .Offset = entry.Place})))
            return false;
        IndexEnd += sizeof(JamIndexEntry);
        Table.Append(entry);
    }
    return !headers.Failed();
}

bool JAM::Unchanged()
{
    Headers.Forget();
    const auto header = Files[Jhr].ReadRecordAt<JamBaseHeader>(0);
    return header && AsBytes(*header) == AsBytes(BaseHdr) && Files[Jdx].Size() - IndexEnd < sizeof(JamIndexEntry);
}

uint32_t JAM::Lowest()
{
    return Current = Number() == 0 ? 0 : Table.All().front().Number;
}

uint32_t JAM::Highest()
{
    return Current = Number() == 0 ? 0 : Table.HighestEver();
}

bool JAM::Follow(bool found, uint32_t number)
{
    Current = found ? number : 0;
    return found;
}

uint32_t JAM::MsgnToUid(uint32_t position)
{
    const uint32_t number = SharedBase::MsgnToUid(position);
    return number == 0 && Table.Count() != 0 ? position : number;
}

// Read for a rewrite, which spoils what was read ahead.
std::optional<JamMessageHeader> JAM::LiveHeader(const Entry& entry)
{
    Headers.Forget();
    const auto header = Files[Jhr].ReadRecordAt<JamMessageHeader>(entry.Place);
    return header && header->IsLive() && header->Number == entry.Number ? header : std::nullopt;
}

bool JAM::LoadHeader(const Entry& entry)
{
    const auto bytes = HeaderAt(entry.Place);
    if (!bytes)
        return false;
    const auto header = FromBytes<JamMessageHeader>(*bytes);
    if (!header.IsLive() || header.Number != entry.Number)
        return false;
    Subfields.assign(bytes->substr(sizeof(header), header.SubfieldLength));
    MsgHdr = header;
    ParseJamHeader(MsgHdr, Subfields, *this, Dates);
    return true;
}

// The header with its subfields, as far as the file holds them.
std::optional<std::string_view> JAM::HeaderAt(uint64_t offset)
{
    const auto bytesAt = [&](uint64_t length) {
        return Headers.Bytes(Files[Jhr], offset, length, HeaderEnd, HeaderReadLength, HeaderReadAhead);
    };
    if (const auto fixed = bytesAt(sizeof(JamMessageHeader))) {
        if (const auto whole = bytesAt(FromBytes<JamMessageHeader>(*fixed).Length()))
            return whole;
    }
    // One that runs past the end that Load found is read as far as it goes.
    HeaderBytes.resize(HeaderReadLength);
    const ssize_t read = Files[Jhr].ReadAt(offset, HeaderBytes.data(), HeaderBytes.size());
    if (read < static_cast<ssize_t>(sizeof(JamMessageHeader)))
        return std::nullopt;
    HeaderBytes.resize(read);
    const auto header = FromBytes<JamMessageHeader>(HeaderBytes);
    if (header.Length() > HeaderBytes.size()) {
        const auto subfields = Files[Jhr].ReadAt(offset + sizeof(header), header.SubfieldLength);
        if (!subfields)
            return std::nullopt;
        HeaderBytes.resize(sizeof(header));
        HeaderBytes += *subfields;
    }
    return HeaderBytes;
}

bool JAM::LoadText(TextLines& lines, int width)
{
    const uint64_t offset = MsgHdr.TextOffset, length = MsgHdr.TextLength;
    // A text that runs past the end that Load found, or past what the file still holds, is read as far
    // as it goes.
    if (const auto text = Texts.Bytes(Files[Jdt], offset, length, TextEnd, 0, TextReadAhead))
        ReplaceText(*text, width, lines);
    else if (!ReadText(Files[Jdt], offset, length, lines, width))
        return false;
    AddJamControlLines(*this, Subfields, lines);
    return true;
}

std::optional<std::string_view> JAM::ReadAhead::Bytes(const File& file, uint64_t offset, uint64_t length, uint64_t end,
                                                      uint64_t alone, uint64_t walk)
{
    if (offset + length > end)
        return std::nullopt;
    const bool walking = offset >= Start && offset <= Start + Filled;
    if (offset < Start || offset + length > Start + Filled) {
        const uint64_t wanted = std::min(std::max(length, walking ? walk : alone), end - offset);
        // The block only grows, so that it is not cleared again for every read.
        if (Block.size() < wanted)
            Block.resize(wanted);
        const ssize_t read = file.ReadAt(offset, Block.data(), wanted);
        Filled = std::max<ssize_t>(read, 0);
        Start = offset;
        if (read < static_cast<ssize_t>(length))
            return std::nullopt;
    }
    return std::string_view(Block).substr(offset - Start, length);
}

bool JAM::StoreHeader(const Entry& entry)
{
    auto header = LiveHeader(entry);
    if (!header)
        return false;
    Current = entry.Number;
    header->Update(*this);
    return Files[Jhr].WriteAt(entry.Place, AsBytes(*header));
}

bool JAM::WriteLinks(uint32_t number, const ThreadLinks& links)
{
    return ChangeStored(
        number, [&](const Entry& entry) { return LiveHeader(entry); },
        [&](JamMessageHeader& header) {
            header.ReplyTo = links.ReplyTo;
            header.FirstReply = links.Replies.empty() ? 0 : links.Replies.front();
            header.NextReply = links.NextSibling;
        },
        [&](const Entry& entry, const JamMessageHeader& header) {
            return Files[Jhr].WriteAt(entry.Place, AsBytes(header));
        });
}

bool JAM::StoreActiveCount(uint32_t count)
{
    JamBaseHeader header = BaseHdr;
    header.ActiveMessages = count;
    if (!Files[Jhr].WriteAt(0, AsBytes(header)))
        return false;
    BaseHdr = header;
    return true;
}

bool JAM::Erase(const Entry& entry)
{
    auto header = LiveHeader(entry);
    if (!header)
        return false;
    header->Attribute |= JamDeleted;
    return Files[Jhr].WriteAt(entry.Place, AsBytes(*header)) && StoreActiveCount(Table.Count() - 1);
}

// Other programs number a message by the base number and its place in the index, and so the next one is the
// number after the last place. That is never below the number after the highest message: a number once given is
// not given again, not even when its message was deleted and packed away.
uint64_t JAM::NextNumber() const
{
    const uint64_t places = (IndexEnd + Unwritten.Index.size()) / sizeof(JamIndexEntry);
    return std::max(uint64_t{Table.HighestEver()} + 1, BaseHdr.BaseNumber + places);
}

bool JAM::Append(const TextLines& lines)
{
    const uint64_t number = NextNumber(), place = HeaderEnd + Unwritten.Headers.size();
    const size_t textStart = Unwritten.Texts.size(), headerStart = Unwritten.Headers.size();
    // Other programs pass an LF on as part of the next line.
    MakeRoom(Unwritten.Texts, JoinedLength(lines, "\r"));
    AppendLines(Unwritten.Texts, lines, "\r");
    const uint64_t textOffset = TextEnd + textStart, textLength = Unwritten.Texts.size() - textStart;
    AppendJamHeader(Unwritten.Headers, *this, number, textOffset, textLength);
    // The formats have 32 bits for an offset.
    if (number > UINT32_MAX || textOffset + textLength > UINT32_MAX ||
        place + (Unwritten.Headers.size() - headerStart) > UINT32_MAX) {
        Unwritten.Texts.resize(textStart);
        Unwritten.Headers.resize(headerStart);
        return false;
    }
    const Entry entry{static_cast<uint32_t>(number), static_cast<uint32_t>(place)};
    Unwritten.Index += AsBytes(JamIndexEntry{.ReceiverCrc = JamReceiverCrc(To), .Offset = entry.Place});
    Table.Append(entry);
    Current = entry.Number;
    return true;
}

bool JAM::WriteKeptBack()
{
    Appends appends;
    const bool written = appends.Write(Files[Jdt], TextEnd, Unwritten.Texts) &&
                         appends.Write(Files[Jhr], HeaderEnd, Unwritten.Headers) &&
                         appends.Write(Files[Jdx], IndexEnd, Unwritten.Index) && StoreActiveCount(Table.Count());
    if (written)
        appends.Keep();
    for (std::string* bytes : {&Unwritten.Texts, &Unwritten.Headers, &Unwritten.Index})
        Empty(*bytes);
    return written;
}

bool JAM::CopyLive(std::vector<PackedFile>& copies)
{
    // Another program's receiver CRCs stay as it wrote them; where there is none, one is made.
    const auto index = Files[Jdx].ReadAll();
    if (!index)
        return false;
    std::unordered_map<uint32_t, uint32_t> receiverCrcs;
    for (const JamIndexEntry& slot : ParseRecords<JamIndexEntry>(*index))
        receiverCrcs.try_emplace(slot.Offset, slot.ReceiverCrc);
    // An index entry twice is one message.
    std::vector<const Entry*> live;
    for (const Entry& entry : Table.All()) {
        if (entry.Live && (live.empty() || live.back()->Place != entry.Place))
            live.push_back(&entry);
    }

    // Each number from the base number to the last that was given keeps its place, with an empty entry where its
    // message is gone, so that every program numbers the messages as before. The base number stays too: a program
    // that read the base header when it opened the base writes it back after adding a message. Numbers that no
    // program gave, in damaged headers, would make that index huge: such a base keeps only the places of its
    // messages, numbered from the first.
    const uint64_t next = NextNumber(), firstLive = live.empty() ? next : live.front()->Number;
    const uint64_t first = std::min<uint64_t>(BaseHdr.BaseNumber, firstLive);
    const auto rises = [](const Entry* one, const Entry* other) { return one->Number < other->Number; };
    const bool byPlace = std::ranges::adjacent_find(live, std::not_fn(rises)) == live.end() &&
                         next - first <= 2 * (IndexEnd / sizeof(JamIndexEntry) + Table.All().size());
    const uint64_t baseNumber = byPlace ? first : firstLive;
    uint64_t number = baseNumber;
    const auto placeUpTo = [&](uint64_t wanted) {
        for (; byPlace && number < wanted; ++number)
            copies[Jdx].Append(AsBytes(JamIndexEntry{.ReceiverCrc = UINT32_MAX, .Offset = UINT32_MAX}));
    };

    FileWindow headers(Files[Jhr]), texts(Files[Jdt]);
    copies[Jhr].Append(headers.Bytes(0, JamFirstMessage));
    for (const Entry* entry : live) {
        auto header = headers.RecordAt<JamMessageHeader>(entry->Place);
        if (!header)
            return false;
        const std::string_view subfields = headers.Bytes(entry->Place + sizeof(*header), header->SubfieldLength);
        const std::string_view text = texts.Bytes(header->TextOffset, header->TextLength);
        header->SubfieldLength = subfields.size();
        header->TextOffset = copies[Jdt].Size();
        header->TextLength = text.size();
        placeUpTo(entry->Number);
        number = uint64_t{entry->Number} + 1;
        uint32_t receiverCrc = receiverCrcs[entry->Place];
        if (receiverCrc == 0)
            receiverCrc = JamReceiverCrc(JamReceiver(subfields));
        copies[Jdx].Append(AsBytes(JamIndexEntry{.ReceiverCrc = receiverCrc, .Offset = copies[Jhr].Size()}));
        copies[Jhr].Append(AsBytes(*header));
        copies[Jhr].Append(subfields);
        copies[Jdt].Append(text);
    }
    placeUpTo(next);

    // The files stay the ones that every program has open, so the counter is what tells them that all moved.
    JamBaseHeader packed = BaseHdr;
    packed.ModificationCounter = BaseHdr.ModificationCounter + 1;
    packed.ActiveMessages = live.size();
    packed.BaseNumber = std::min<uint64_t>(baseNumber, UINT32_MAX);
    copies[Jhr].Overwrite(0, AsBytes(packed));
    return !headers.Failed() && !texts.Failed();
}
