#pragma once

// The format of the file base: filebase.idx has one entry for each file, which points at the file's block in
// filebase.dat. A block is a header, the description in lines that end in CR LF, and the uploader's name with a NUL.

#include "records/support/collection.h"
#include "records/support/fields.h"
#include "records/support/path.h"

namespace FileFlag {
constexpr uint16_t Deleted = 0x8000;
constexpr uint16_t Unlisted = 0x2000; // found by name and by a walk, but by no search
constexpr uint16_t CdRom = 0x1000;    // in the header only
} // namespace FileFlag

struct FILEBASEIDX {
    le32 AreaCrc; // of the area's key, case and all
    FixedString<32> Name;
    le32 UploadDate;
    le32 Offset;
    le16 Flags;

    bool IsLive() const { return !(Flags & FileFlag::Deleted); }
    bool HasKeyOf(const FILEBASEIDX& other) const { return AreaCrc == other.AreaCrc && Name == other.Name; }
};
static_assert(sizeof(FILEBASEIDX) == 46);

struct FILEBASEHDR {
    static constexpr uint32_t ValidMagic = 0x602C789F;

    le32 Magic = ValidMagic;
    FixedString<32> Area, Name;
    FixedString<128> Path;
    le16 DescriptionLength, UploaderLength;
    FixedString<32> Keyword;
    le32 Size, Downloads;
    le32 FileTime, UploadTime; // seconds since 1970, in whole minutes
    le32 Reserved1, Reserved2;
    le16 Reserved3;
    le32 Reserved4, Reserved5;
    le16 Flags;

    size_t BlockSize() const { return sizeof(FILEBASEHDR) + DescriptionLength + UploaderLength; }
};
static_assert(sizeof(FILEBASEHDR) == 268);

// A local date and time, to the minute.
struct FILEDATE {
    uint8_t Day = 0, Month = 0;
    uint16_t Year = 0;
    uint8_t Hour = 0, Minute = 0;

    static FILEDATE FromTime(time_t time);
    // 0 for a date that the file base cannot hold.
    uint32_t Time() const;

    bool operator==(const FILEDATE&) const = default;
};

// All that the file base says of one file. The header's times, lengths and flags follow from the other fields
// when it is stored.
struct FileEntry : FILEBASEHDR {
    static constexpr size_t MaxLineLength = 79;

    FILEDATE FileDate, UploadDate;
    bool Unlisted = false, CdRom = false;
    std::string Uploader; // empty: none
    TCollection<std::string> Description;

    // Names a file on disk, with its size, and with its modification time as both dates.
    void SetFile(std::string_view name, std::string_view path, const FileStatus& status);
    // Where the file is: at its stored path or, like every upload, in its area's directory under its name in any
    // case. Empty when it has neither.
    std::string Location(std::string_view areaDirectory) const;
    // The first line of the description; empty when there is none.
    std::string_view Headline() const { return Description.empty() ? std::string_view() : *Description.begin(); }

    // Brings the header's times and flags into line with the other fields.
    void PrepareHeader();
    // The same, and returns the block. Long lines are split, and those that the block has no room for left out.
    std::string PrepareBlock();
    FILEBASEIDX IndexEntry() const;
};

// `text` is what follows the header; it may be cut short.
FileEntry ParseFileBlock(const FILEBASEHDR& header, std::string_view text);
