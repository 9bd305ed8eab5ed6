#pragma once

// The AdeptXBBS message-base format. NAME.Data and NAME.Index have one record for each message, in the same
// order, and NAME.Text holds the texts.

#include "msgbase/formats/addressing.h"

struct AdeptHeader {
    static constexpr uint8_t Deleted = 0x01;

    le16 Reserved0, RecordSize;
    FixedString<60> From, To;
    FixedString<70> Subject;
    FixedString<39> Date;
    le32 Number;
    uint8_t Reserved237[8]{};
    le32 TextLength, TextOffset;
    uint8_t Reserved253[12]{};
    StoredAddress Origin, Destination;
    le16 Reserved281, Attribute;
    uint8_t Status = 0;
    uint8_t Reserved286[9]{};

    static AdeptHeader Of(const MessageHeader& header, uint32_t number);
    bool IsLive() const { return !(Status & Deleted); }
    void SetFlags(const MessageFlags& flags);
    void CopyTo(MessageHeader& header) const;
};
static_assert(sizeof(AdeptHeader) == 295);

// For other programs to search by.
struct AdeptIndexEntry {
    le16 ToSum, FromSum, SubjectSum;
    le32 Reserved6, Number;
    uint8_t Reserved14[8]{};

    static AdeptIndexEntry Of(const MessageHeader& header, uint32_t number);
};
static_assert(sizeof(AdeptIndexEntry) == 22);
