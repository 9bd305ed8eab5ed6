#pragma once

// The records of BlueWave packets, revision 3, and of their replies.

#include "records/support/fields.h"

// One for each area that the packet holds: ID.mix.
struct MixRecord {
    FixedString<6> AreaNumber; // in decimal
    le16 Messages, Personal;
    le32 FirstMessage; // an offset in the fti file
};
static_assert(sizeof(MixRecord) == 14);

// One for each message: ID.fti.
struct FtiRecord {
    FixedString<36> From, To;
    FixedString<72> Subject;
    FixedString<20> Date; // may fill the field
    le16 Number, ReplyTo, NextReply;
    le32 TextOffset, TextLength; // in the dat file
    le16 Flags;
    le16 Zone, Net, Node;
};
static_assert(sizeof(FtiRecord) == 186);

// Behind the header of ID.INF, one for each area that the reader offers.
struct InfArea {
    static constexpr uint16_t Selected = 0x0001, MayPost = 0x0020, NoPrivate = 0x0040;

    FixedString<6> AreaNumber;
    FixedString<21> Key;
    FixedString<50> Title;
    le16 Flags = MayPost | NoPrivate;
    uint8_t NetworkType = 0;
};
static_assert(sizeof(InfArea) == 80);

struct InfHeader {
    uint8_t Revision = 3;
    uint8_t Unused1[75]{};
    FixedString<43> LoginName, Alias;
    uint8_t Unused162[22]{};
    le16 Zone, Net, Node, Point;
    FixedString<41> SysopName;
    uint8_t Unused233[2]{};
    FixedString<65> SystemName;
    uint8_t Unused300[675]{};
    uint8_t CanForward = 1;
    le16 HeaderLength = sizeof(InfHeader), AreaLength = sizeof(InfArea);
    le16 MixLength = sizeof(MixRecord), FtiLength = sizeof(FtiRecord);
    uint8_t UsesUplFile = 1;
    uint8_t Unused985[2]{};
    FixedString<9> PacketId;
    uint8_t Unused996[234]{};
};
static_assert(sizeof(InfHeader) == 1230);

constexpr size_t UplHeaderSize = 256;

// Behind the header of ID.UPL, one for each reply.
struct UplRecord {
    FixedString<36> From, To;
    FixedString<72> Subject;
    uint8_t Unused144[12];
    le32 Written; // seconds since 1970
    uint8_t Unused160[4];
    FixedString<13> TextFile;
    FixedString<21> AreaKey;
    uint8_t Unused198[122];
};
static_assert(sizeof(UplRecord) == 320);
