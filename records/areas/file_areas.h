#pragma once

#include "records/areas/area_table.h"
#include "records/support/access.h"

// One record of file.dat. The area's files are in the file base, under its Key.
struct FILES {
    le16 Size = sizeof(FILES);
    FixedString<128> Display;
    FixedString<16> Key;
    le16 Level;
    le32 Flags, DenyFlags;
    le16 UploadLevel;
    le32 UploadFlags, UploadDenyFlags;
    le16 DownloadLevel;
    le32 DownloadFlags, DownloadDenyFlags;
    uint8_t Reserved1 = 0;

    // Loaded with a slash at the end. Empty means no directory: nothing is stored, sent or looked for there.
    FixedString<128> DownloadPath, UploadPath;
    uint8_t CdRom = 0, FreeDownload = 0, ShowGlobal = 1;
    FixedString<32> Reserved2;
    FixedString<64> Reserved3;
    le32 Reserved4;
    le32 ActiveFiles;
    le32 Reserved5;
    FixedString<64> EchoTag;
    uint8_t Reserved6 = 0, Reserved7 = 0;
    FixedString<128> Reserved8;

    AccessRule ReadAccess() const { return {Level, Flags, DenyFlags}; }
    AccessRule UploadAccess() const { return {UploadLevel, UploadFlags, UploadDenyFlags}; }
    AccessRule DownloadAccess() const { return {DownloadLevel, DownloadFlags, DownloadDenyFlags}; }

    void NormalizePaths();
};
static_assert(sizeof(FILES) == 738);

extern template class AreaTable<FILES>;

// The file areas, kept in file.dat and file.idx.
class TFileData : public AreaTable<FILES> {
public:
    explicit TFileData(std::string_view directory = {}) : AreaTable(JoinPath(directory, "file")) {}

    // Amends ActiveFiles by the files that came or, if negative, went. It never falls below 0.
    [[nodiscard]] bool CountFiles(int change);
};
