#pragma once

// The Squish message-base format. NAME.sqd holds a base header and two chains of frames, one of messages
// and one of freed space; NAME.sqi has an entry for each message.

#include "msgbase/formats/addressing.h"

struct SquishBaseHeader {
    le16 Length, Reserved;
    le32 Count, HighMessage; // both the number of index entries
    le32 SkipCount, HighWaterMark, NextNumber;
    FixedString<80> Name;
    le32 FirstFrame, LastFrame, FirstFree, LastFree, EndOfData;
    le32 MaxMessages;
    le16 KeepDays, FrameHeaderLength;
    uint8_t Reserved2[124]{};
};
static_assert(sizeof(SquishBaseHeader) == 256);

enum class SquishFrameType : uint16_t { Message, Free };

// A message frame goes on with a SquishMessageHeader, the control information and the text.
struct SquishFrame {
    static constexpr uint32_t Magic = 0xAFAE4453;

    le32 Id, Next, Previous;
    le32 FrameLength, MessageLength, ControlLength;
    LittleEndian<SquishFrameType> Type;
    le16 Reserved;

    bool HoldsMessage() const { return Id == Magic && Type == SquishFrameType::Message; }
};
static_assert(sizeof(SquishFrame) == 28);

struct SquishMessageHeader {
    le32 Attribute;
    FixedString<36> From, To;
    FixedString<72> Subject;
    StoredAddress Origin, Destination;
    le32 Written, Arrived; // in the form of DOS
    le16 UtcOffset;
    le32 ReplyTo, Replies[9];
    le32 Number;
    FixedString<20> DateText;

    // Takes the flags and the reply links.
    void Update(const MessageHeader& header);
    void CopyTo(MessageHeader& header) const;
};
static_assert(sizeof(SquishMessageHeader) == 238);

struct SquishIndexEntry {
    static constexpr uint32_t Unused = 0xFFFFFFFF;

    le32 Offset, Number, ReceiverHash;

    bool IsUsed() const { return Number != Unused && Number != 0; }
};
static_assert(sizeof(SquishIndexEntry) == 12);

uint32_t SquishHash(std::string_view name);
// Appends a whole frame, to follow the one at `previous`.
void AppendSquishFrame(std::string& bytes, const MessageHeader& header, const TextLines& lines, uint32_t number,
                       uint32_t previous);
// Adds the kludges of a message's control information.
void SplitSquishControls(std::string_view controls, TextLines& lines);
