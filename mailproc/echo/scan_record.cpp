#include "mailproc/echo/scan_record.h"

#include "mailproc/echo/export_mark.h"
#include "mailproc/outbound_packet.h"
#include "msgbase/open_base.h"
#include "records/areas/echotoss.h"
#include "records/support/format.h"
#include "records/support/text.h"

#include <algorithm>
#include <charconv>

namespace {

// A packet is at least its header and the closing zero word.
constexpr uint64_t ShortestPacket = sizeof(PacketHeader) + PacketEnd.size();

std::string RecordPath(const TConfig& config)
{
    return config.InSystemDirectory("scanning.dat");
}

// The area's mark, the mark's message and the area's tag, then a line for each packet: its length, or "-" for one
// that did not exist, and its path.
std::string RecordText(const ScanRecord& record)
{
    std::string text = Format("%lu %lu %s\n", record.Mark, record.MarkedMessage, record.Tag);
    for (const PacketLength& packet : record.Packets)
        text += Format("%s %s\n", packet.Length ? std::to_string(*packet.Length) : "-", packet.Path);
    return text;
}

template <typename T>
std::optional<T> NumberIn(std::string_view text)
{
    T number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() ? std::optional(number) : std::nullopt;
}

std::optional<ScanRecord> ParseRecord(std::string_view text)
{
    const std::vector<std::string_view> lines = SplitLines(text);
    std::string_view tag = lines.empty() ? std::string_view{} : lines[0];
    const auto mark = NumberIn<uint32_t>(NextWord(tag, " ")), markedMessage = NumberIn<uint32_t>(NextWord(tag, " "));
    if (!mark || !markedMessage || tag.empty())
        return std::nullopt;
    ScanRecord record{std::string(tag), *mark, *markedMessage, {}};
    for (std::string_view rest : std::span(lines).subspan(1)) {
        const std::string_view length = NextWord(rest, " ");
        const auto bytes = NumberIn<uint64_t>(length);
        if (rest.empty() || (length != "-" && (!bytes || *bytes < ShortestPacket)))
            return std::nullopt;
        record.Packets.push_back({std::string(rest), bytes});
    }
    return record;
}

// Appending overwrites the closing zero word, which is written anew where the packet ended.
bool CutBackOne(const PacketLength& packet)
{
    if (!packet.Length)
        return RemoveFile(packet.Path);
    File file(packet.Path, OpenMode::Update);
    if (!file)
        return !Exists(packet.Path);
    // Shorter than it was: not by this system, which only appends. Nothing of the batch is in it.
    if (file.Size() < *packet.Length)
        return true;
    return file.Truncate(*packet.Length) && file.WriteAt(*packet.Length - PacketEnd.size(), PacketEnd) && file.Sync();
}

// The mark goes where the record says, or to the message that it names there, should a pack have numbered the base
// anew since. Nothing is stored for an area that is gone, or that the scan does not scan.
bool StoreRecordedMark(const TConfig& config, const ScanRecord& record)
{
    TMsgData data(config.SystemDirectory());
    if (!data.ReadEcho(record.Tag) || data.Storage == StorageType::PassThrough)
        return true;
    const auto base = OpenMsgBase(config, data);
    if (!base || !base->Lock())
        return false;
    uint32_t mark = record.Mark;
    if (const std::optional<uint32_t> moved = MovedMark(*base, mark, record.MarkedMessage))
        mark = *moved;
    mark = std::min(mark, base->Highest());
    const bool stored = (data.Storage != StorageType::Msg || VacateMarkMessage(*base)) && StoreMark(data, *base, mark);
    return base->UnLock() && stored;
}

} // namespace

bool WriteScanRecord(const TConfig& config, TLog& log, const ScanRecord& record)
{
    const std::string path = RecordPath(config);
    const bool written = ReplaceFile(path, RecordText(record));
    if (!written)
        log.Write("!Unable to write %s", path);
    return written;
}

bool RemoveScanRecord(const TConfig& config, TLog& log)
{
    const std::string path = RecordPath(config);
    const bool removed = RemoveFile(path);
    if (!removed)
        log.Write("!Unable to remove %s", path);
    return removed;
}

bool CutBack(const std::vector<PacketLength>& packets)
{
    bool cut = true;
    for (const PacketLength& packet : packets)
        cut &= CutBackOne(packet);
    return cut;
}

KilledScan FinishScan(const TConfig& config, TLog& log)
{
    const std::string path = RecordPath(config);
    if (!Exists(path))
        return KilledScan::None;
    const auto text = ReadFile(path);
    if (!text) {
        log.Write("!Unable to read %s", path);
        return KilledScan::PacketsWait;
    }
    std::optional<ScanRecord> record = ParseRecord(*text);
    if (!record) {
        // Not one that a scan wrote, which replaces the record whole.
        log.Write("!%s is damaged, and is removed", path);
        return RemoveScanRecord(config, log) ? KilledScan::None : KilledScan::PacketsWait;
    }
    // A damaged record must reach no further than the links' packets.
    std::erase_if(record->Packets, [&](const PacketLength& packet) {
        const bool refused = !IsNodeFileOfLayout(config, packet.Path, ExportExtension);
        if (refused)
            log.Write("!%s names %s, which is no link's packet: it is left as it is", path, packet.Path);
        return refused;
    });
    if (!CutBack(record->Packets)) {
        log.Write("!Unable to take back what a killed scan wrote to the packets that %s names", path);
        return KilledScan::PacketsWait;
    }
    // What was taken back goes with the next scan, also when that scans only the areas that have new mail.
    if (!TEchotoss::AddArea(config.SystemDirectory(), record->Tag))
        log.Write("!Unable to write echotoss.log");
    if (!StoreRecordedMark(config, *record)) {
        log.Write("!Unable to store the export mark of %s that %s names: no scan runs until it is stored", record->Tag,
                  path);
        // What is taken back must not be taken back again once more mail follows it.
        record->Packets.clear();
        return WriteScanRecord(config, log, *record) ? KilledScan::MarkWaits : KilledScan::PacketsWait;
    }
    return RemoveScanRecord(config, log) ? KilledScan::None : KilledScan::PacketsWait;
}
