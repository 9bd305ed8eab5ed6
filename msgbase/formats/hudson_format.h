#pragma once

// The Hudson message-base format: five files in one directory that hold up to 200 boards. Record n of
// msgidx.bbs, msghdr.bbs and msgtoidx.bbs belong together; the texts are chains of blocks in msgtxt.bbs.

#include "msgbase/formats/addressing.h"

constexpr unsigned HudsonBoards = 200;

// A length byte and room for N characters.
template <size_t N>
class PascalString {
public:
    PascalString() = default;
    explicit PascalString(std::string_view text) { Length = static_cast<uint8_t>(text.copy(Characters, N)); }

    std::string_view View() const { return {Characters, std::min<size_t>(Length, N)}; }

private:
    uint8_t Length = 0;
    char Characters[N]{};
};

// All of msginfo.bbs.
struct HudsonInfo {
    le16 LowMsg, HighMsg, MsgTotal;
    le16 ActiveMsgs[HudsonBoards];

    void Count(uint16_t number, uint8_t board);
    void Uncount(uint8_t board);
};
static_assert(sizeof(HudsonInfo) == 406);

struct HudsonIndexEntry {
    static constexpr uint16_t Deleted = 0xFFFF;

    le16 Number = Deleted;
    uint8_t Board = 0;

    bool IsLive() const { return Number != Deleted; }
};
static_assert(sizeof(HudsonIndexEntry) == 3);

using HudsonReceiver = PascalString<35>;
using HudsonBlock = PascalString<255>;

struct HudsonHeader {
    le16 MsgNum, PrevReply, NextReply, TimesRead;
    le16 StartBlock, NumBlocks;
    le16 DestNet, DestNode, OrigNet, OrigNode;
    uint8_t DestZone = 0, OrigZone = 0;
    le16 Cost;
    le16 Attributes; // MsgAttr, and NetAttr as the high byte
    uint8_t Board = 0;
    PascalString<5> PostTime;
    PascalString<8> PostDate;
    PascalString<35> WhoTo, WhoFrom;
    PascalString<72> Subject;

    static HudsonHeader From(const MessageHeader& header);
    void SetFlags(const MessageFlags& flags);
    // All but the addresses, which the text may have a say in.
    void CopyTo(MessageHeader& header) const;
    MessageRoute Route() const { return {{OrigZone, OrigNet, OrigNode}, {DestZone, DestNet, DestNode}}; }
};
static_assert(sizeof(HudsonHeader) == 187);

std::string ToHudsonBlocks(std::string_view text);
std::string FromHudsonBlocks(std::string_view blocks);
