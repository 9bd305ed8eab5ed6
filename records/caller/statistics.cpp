/*
 * Keeps call counts in stats.dat: one STATSHEADER shared by the lines, then STATSLINE records that
 * are found by line number. Read fills the inherited header and line fields and Update writes both
 * back, so changes to the fields belong between the two. First and Next step through the stored
 * lines and leave the header fields alone.
 */
#include "records/caller/statistics.h"

#include "records/support/record_file.h"

namespace {

constexpr std::string_view None = "None";

std::vector<STATSLINE> LinesOf(const File& file)
{
    return ParseRecords<STATSLINE>(file.ReadAt(sizeof(STATSHEADER), UINT64_MAX).value_or(""));
}

auto FindLine(const std::vector<STATSLINE>& lines, uint16_t line)
{
    return std::ranges::find_if(lines, [line](const STATSLINE& record) { return record.Line == line; });
}

} // namespace

TStatistics::TStatistics(std::string_view directory) : FileName(JoinPath(directory, "stats.dat")) {}

void TStatistics::Read(uint16_t line)
{
    const File file(FileName, OpenMode::OpenOrCreate);
    static_cast<STATSHEADER&>(*this) = file.ReadRecordAt<STATSHEADER>(0).value_or(STATSHEADER{});
    if (Reserved0.empty())
        Reserved0 = None;

    const auto lines = LinesOf(file);
    const auto own = FindLine(lines, line);
    LoadLine(own != lines.end() ? *own : STATSLINE{.Line = line, .LastCaller = FixedString<48>(None)});
}

bool TStatistics::Update()
{
    File file(FileName, OpenMode::OpenOrCreate);
    const FileLock lock = file.Lock();
    const auto lines = LinesOf(file);
    // A line without a record gets the index behind the last one and so is appended: with three
    // records stored, the index is 3.
    const size_t index = FindLine(lines, Line) - lines.begin();
    return lock && file.WriteAt(0, AsBytes<STATSHEADER>(*this)) &&
           file.WriteAt(sizeof(STATSHEADER) + index * sizeof(STATSLINE), AsBytes<STATSLINE>(*this));
}

bool TStatistics::CountCall(uint16_t line)
{
    // Taken before Read because SystemCalls is shared: if two lines both read 10 before either
    // wrote, both would store 11 and one call would be lost.
    const FileLock lock = File(FileName, OpenMode::OpenOrCreate).Lock();
    Read(line);
    ++SystemCalls;
    ++Calls;
    ++Calls2;
    return Update();
}

bool TStatistics::First()
{
    LastLine = 0;
    return Next();
}

bool TStatistics::Next()
{
    for (const STATSLINE& record : LinesOf(File(FileName, OpenMode::OpenOrCreate))) {
        if (record.Line > LastLine) {
            LoadLine(record);
            LastLine = Line;
            return true;
        }
    }
    return false;
}

void TStatistics::LoadLine(const STATSLINE& record)
{
    static_cast<STATSLINE&>(*this) = record;
    if (Reserved148.empty())
        Reserved148 = None;
}
