#pragma once

#include "msgbase/message_date.h"
#include "records/support/fields.h"

// Each storage format keeps those of the flags that it has a bit for.
struct MessageFlags {
    bool Crash = false;
    bool Direct = false;
    bool FileAttach = false; // the subject names the files
    bool FileRequest = false;
    bool Hold = false;
    bool Immediate = false;
    bool InTransit = false;
    bool KillSent = false; // delete after sending
    bool Local = false;    // written on this system
    bool Private = false;
    bool ReceiptRequest = false;
    bool Received = false; // read by its receiver
    bool Sent = false;

    bool operator==(const MessageFlags&) const = default;
};

// All of a message but its text.
struct MessageHeader : MessageFlags {
    FixedString<64> From, To;
    FixedString<72> Subject;
    MDATE Written, Arrived;
    // A FidoNet or an Internet address. The formats spell the same FidoNet address in different ways
    // ("2:1/1", "2:1/1.0", and "0:0/0.0" for none), so compare what ParseAddress makes of them.
    FixedString<64> FromAddress, ToAddress;
    uint32_t NextReply = 0, ReplyTo = 0; // message numbers; 0 for none
};
