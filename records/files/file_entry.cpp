/*
 * Translates between a FileEntry and the block that stores it. PrepareBlock derives the header's
 * times, flags and lengths from the other fields and puts the texts behind it; ParseFileBlock
 * takes such a block apart again. IndexEntry relies on values that PrepareHeader sets, so one of
 * the two Prepare methods has to run before it.
 */
#include "records/files/file_entry.h"

#include "records/support/clock.h"
#include "records/support/crc.h"
#include "records/support/text.h"

namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr size_t MaxTextLength = UINT16_MAX;

// A stored time that still reads as the date stays: in the hour that the clocks repeat, the date has two.
uint32_t TimeOf(const FILEDATE& date, uint32_t stored)
{
    // A stored 125 is not a whole minute, so it is made anew from the date and becomes 120.
    return stored % 60 == 0 && FILEDATE::FromTime(stored) == date ? stored : date.Time();
}

std::string JoinDescription(const TCollection<std::string>& lines)
{
    std::string text;
    for (std::string_view line : lines) {
        // The body runs at least once, so an empty line is stored as a bare CR LF.
        do {
            // A line of 200 characters becomes pieces of 79, 79 and 42.
            const size_t length = std::min({line.size(), line.find_first_of(LineEnd), FileEntry::MaxLineLength});
            // The length field has 16 bits. The first piece that does not fit ends the text, so no
            // piece is stored in part.
            if (text.size() + length + LineEnd.size() > MaxTextLength)
                return text;
            text.append(line.substr(0, length)).append(LineEnd);
            line = TrimLeft(line.substr(length), LineEnd);
        } while (!line.empty());
    }
    return text;
}

TCollection<std::string> SplitDescription(std::string text)
{
    std::erase(text, '\n');
    auto fields = SplitFields(text, '\r');
    // The CR behind the last line leaves one empty field, and just that one goes: "a\r\n\r\n"
    // still gives "a" and an empty line.
    if (!fields.empty() && fields.back().empty())
        fields.pop_back();
    TCollection<std::string> lines;
    for (const std::string_view line : fields)
        lines.Add(line);
    lines.First();
    return lines;
}

} // namespace

FILEDATE FILEDATE::FromTime(time_t time)
{
    const std::tm local = LocalTime(time);
    const auto byte = [](int value) { return static_cast<uint8_t>(value); };
    // std::tm counts months from 0 and years from 1900. The seconds are dropped.
    return {byte(local.tm_mday), byte(local.tm_mon + 1), static_cast<uint16_t>(local.tm_year + 1900),
            byte(local.tm_hour), byte(local.tm_min)};
}

uint32_t FILEDATE::Time() const
{
    const time_t time =
        FromLocalTime({.tm_min = Minute, .tm_hour = Hour, .tm_mday = Day, .tm_mon = Month - 1, .tm_year = Year - 1900});
    // The header has 32 unsigned bits, so a date before 1970 or beyond their range becomes 0.
    return time < 0 || time > UINT32_MAX ? 0 : static_cast<uint32_t>(time);
}

void FileEntry::SetFile(std::string_view name, std::string_view path, const FileStatus& status)
{
    Name = name;
    Path = path;
    // A larger file is recorded as 4294967295 bytes instead of the remainder that a plain cast
    // would leave.
    Size = static_cast<uint32_t>(std::min<uint64_t>(status.Size, UINT32_MAX));
    FileDate = UploadDate = FILEDATE::FromTime(status.Modified);
}

std::string FileEntry::Location(std::string_view areaDirectory) const
{
    if (!Path.empty())
        return AdjustPath(Path);
    if (areaDirectory.empty() || !IsPlainFileName(Name))
        return {};
    // The name as stored is the fallback, so a result does not prove that the file exists.
    return FindInDirectory(areaDirectory, Name).value_or(JoinPath(areaDirectory, Name));
}

void FileEntry::PrepareHeader()
{
    Magic = ValidMagic;
    FileTime = TimeOf(FileDate, FileTime);
    UploadTime = TimeOf(UploadDate, UploadTime);
    // Built from nothing, so a Deleted mark in the old flags is not carried into the newly stored
    // file.
    Flags = static_cast<uint16_t>((Unlisted ? FileFlag::Unlisted : 0) | (CdRom ? FileFlag::CdRom : 0));
}

std::string FileEntry::PrepareBlock()
{
    const std::string description = JoinDescription(Description);
    // One character less than the limit leaves room for the NUL, which UploaderLength counts too.
    const std::string uploader = Uploader.empty() ? "" : Uploader.substr(0, MaxTextLength - 1) + '\0';
    PrepareHeader();
    DescriptionLength = static_cast<uint16_t>(description.size());
    UploaderLength = static_cast<uint16_t>(uploader.size());
    return std::string(AsBytes<FILEBASEHDR>(*this)) + description + uploader;
}

FILEBASEIDX FileEntry::IndexEntry() const
{
    // CdRom is left out because it belongs in the header only. The offset is not known here.
    return {StringCrc32(Area), Name, UploadTime, 0, static_cast<uint16_t>(Flags & FileFlag::Unlisted)};
}

FileEntry ParseFileBlock(const FILEBASEHDR& header, std::string_view text)
{
    const std::string_view description = text.substr(0, header.DescriptionLength);
    // Starts where the description really ended. With 60 bytes of text and a DescriptionLength of
    // 100, starting at 100 would throw; this gives an empty uploader.
    const std::string_view uploader = text.substr(description.size(), header.UploaderLength);
    FileEntry file{header};
    file.FileDate = FILEDATE::FromTime(header.FileTime);
    file.UploadDate = FILEDATE::FromTime(header.UploadTime);
    file.Unlisted = header.Flags & FileFlag::Unlisted;
    file.CdRom = header.Flags & FileFlag::CdRom;
    file.Uploader = uploader.substr(0, uploader.find('\0'));
    file.Description = SplitDescription(std::string(description));
    return file;
}
