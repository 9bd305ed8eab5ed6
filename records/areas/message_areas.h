#pragma once

#include "records/areas/area_table.h"
#include "records/config/storage_type.h"
#include "records/support/access.h"

struct CONFIG;

// One record of msg.dat. A switch holds 1 for yes and 0 for no.
struct MESSAGE {
    static constexpr uint16_t RandomOrigin = 0xFFFF;

    le16 Size = sizeof(MESSAGE);
    FixedString<128> Display;
    FixedString<16> Key;
    le16 Level;
    le32 Flags, DenyFlags;
    le16 WriteLevel;
    le32 WriteFlags, WriteDenyFlags;
    uint8_t Reserved1 = 0;

    LittleEndian<StorageType> Storage;
    FixedString<128> Path; // a directory for *.MSG and Hudson, else the base name of the files
    le16 Board;            // within a Hudson base
    le16 Reserved2, Reserved3;

    uint8_t EchoMailKludges = 0, ShowGlobal = 1, UpdateNewsgroup = 0, OfflineReader = 1;
    FixedString<32> Reserved4;
    FixedString<64> ForumOp;
    le32 MarkedMessage; // identifies the message at HighWaterMark, should another program renumber the base
    le16 MaxDays, Reserved7, MaxMessages; // purge limits; 0: none
    le32 ActiveMsgs;

    FixedString<128> Newsgroup;
    le32 LastRetrieved; // the last article fetched
    FixedString<64> EchoTag;
    le16 OriginNumber;       // 0: the system name; RandomOrigin; else a line of origin.txt
    FixedString<80> Origin;  // when not empty, it goes before OriginNumber
    le32 HighWaterMark;      // the last message exported
    FixedString<48> Address; // our own in this area; empty: the main address
    le32 FirstMessage, LastMessage;
    le32 LastSent; // the last message posted to the newsgroup

    AccessRule ReadAccess() const { return {Level, Flags, DenyFlags}; }
    AccessRule WriteAccess() const { return {WriteLevel, WriteFlags, WriteDenyFlags}; }
    bool IsEchoMail() const { return EchoMailKludges && !EchoTag.empty(); }

    void NormalizePaths();
    // What an area starts with when the operator adds one or the toss makes one for a new echo: the storage
    // and the rights configured for new areas, and room for 200 messages of up to 14 days. Its base is
    // `baseName` in the directory of new areas.
    void TakeNewAreaSettings(const CONFIG& config, std::string_view baseName);
};
static_assert(sizeof(MESSAGE) == 759);

extern template class AreaTable<MESSAGE>;

// The message areas, kept in msg.dat and msg.idx.
class TMsgData : public AreaTable<MESSAGE> {
public:
    explicit TMsgData(std::string_view directory = {}) : AreaTable(JoinPath(directory, "msg")) {}

    // Amends ActiveMsgs, FirstMessage and LastMessage.
    [[nodiscard]] bool StoreCounters(uint32_t count, uint32_t lowest, uint32_t highest);

    // The place of the caller's current message among those of the area. Never stored.
    uint32_t LastReadPosition = 0;
};
