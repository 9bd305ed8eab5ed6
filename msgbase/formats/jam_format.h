#pragma once

// The JAM message-base format. NAME.jhr holds a base header and then each message's header with its
// subfields, NAME.jdt the texts, and NAME.jdx one entry for each message.

#include "msgbase/message_header.h"
#include "msgbase/message_text.h"

#include <vector>

constexpr std::string_view JamSignature = "JAM";
constexpr uint64_t JamFirstMessage = 1024; // the base header is padded to here
constexpr uint32_t JamDeleted = 0x80000000;

struct JamBaseHeader {
    FixedString<4> Signature;
    le32 Created, ModificationCounter;
    le32 ActiveMessages;
    le32 PasswordCrc;
    le32 BaseNumber; // other programs number a message as this plus its place in the index
};
static_assert(sizeof(JamBaseHeader) == 24);

struct JamMessageHeader {
    FixedString<4> Signature;
    le16 Revision, Reserved;
    le32 SubfieldLength, TimesRead, MsgIdCrc, ReplyCrc;
    le32 ReplyTo, FirstReply, NextReply;
    le32 DateWritten, DateReceived, DateProcessed;
    le32 Number, Attribute, Attribute2;
    le32 TextOffset, TextLength;
    le32 PasswordCrc, Cost;

    bool IsMessage() const { return Signature == JamSignature && Number != 0; }
    // With its subfields.
    uint64_t Length() const { return sizeof(*this) + SubfieldLength; }
    bool IsLive() const { return !(Attribute & JamDeleted); }
    // The number of this message's reply, as MessageHeader::NextReply has it.
    uint32_t Reply() const;
    // Takes the flags and the reply links.
    void Update(const MessageHeader& header);
};
static_assert(sizeof(JamMessageHeader) == 76);

struct JamIndexEntry {
    le32 ReceiverCrc, Offset;
};
static_assert(sizeof(JamIndexEntry) == 8);

// The index's key to a receiver's name, by which other programs' readers find a user's mail.
uint32_t JamReceiverCrc(std::string_view name);
// The receiver's name in stored subfields, empty when there is none.
std::string_view JamReceiver(std::string_view subfields);

// A message's header and subfields as they are stored.
std::string MakeJamHeader(const MessageHeader& header, uint32_t number, uint32_t textOffset, uint32_t textLength);
// The same, put behind `bytes`.
void AppendJamHeader(std::string& bytes, const MessageHeader& header, uint32_t number, uint32_t textOffset,
                     uint32_t textLength);
// Taking a date apart costs more than all the rest of a header, and the messages of a base were mostly
// written, and tossed, within a few seconds of each other: so the last of each is kept.
struct JamDates {
    struct Last {
        uint32_t Seconds = 0;
        MDATE Date{.Month = 1};
    };
    Last Written, Processed;
};
void ParseJamHeader(const JamMessageHeader& stored, std::string_view subfields, MessageHeader& header, JamDates& dates);

// Puts around a text the control lines that other programs keep in subfields.
void AddJamControlLines(const MessageHeader& header, std::string_view subfields, TextLines& lines);
