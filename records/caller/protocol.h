#pragma once

#include "records/support/record_cursor.h"
#include "records/support/text.h"

// One record of protocol.dat.
struct PROTOCOL {
    le16 Size;
    FixedString<16> Key;
    FixedString<64> Name;
    uint8_t Active = 0, Batch = 0, Reserved84 = 0, Reserved85 = 0;
    FixedString<64> DownloadCmd; // %P: the port; %b: the speed; %1: the first file; %2: the list file
    FixedString<64> UploadCmd;
    FixedString<64> LogFile, ListFile;                // what the program reports, and what it is to send
    FixedString<32> DownloadListLine, UploadListLine; // %1: a file's path
    FixedString<32> DownloadKeyword, UploadKeyword;   // the first word of a report line for one file
    le16 FileNamePos, Reserved472, CpsPos;            // word numbers in such a line, from 1
};
static_assert(sizeof(PROTOCOL) == 476);

// The external transfer protocols of protocol.dat.
class TProtocol : public RecordCursor<PROTOCOL> {
public:
    explicit TProtocol(std::string_view directory = {}) : RecordCursor(JoinPath(directory, "protocol.dat")) {}

    bool Read(std::string_view key)
    {
        return FirstThat([&](const PROTOCOL& protocol) { return EqualsNoCase(protocol.Key, key); });
    }

    // Removes every record with exactly the current key.
    [[nodiscard]] bool Delete()
    {
        return DeleteThose([&](const PROTOCOL& protocol) { return protocol.Key == Key; });
    }
};
