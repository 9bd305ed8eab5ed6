#pragma once

// The way between the flags of a message and the attribute word of a format, which a table describes.

#include "msgbase/message_header.h"

#include <span>

struct FlagBits {
    bool MessageFlags::*Flag;
    uint32_t Bits; // the flag is set when all of them are
};
using FlagTable = std::span<const FlagBits>;

// The attribute of FTS-0001, which packets, *.MSG and Squish share.
constexpr FlagBits FidoFlags[] = {
    {&MessageFlags::Private, 0x0001},        {&MessageFlags::Crash, 0x0002},      {&MessageFlags::Received, 0x0004},
    {&MessageFlags::Sent, 0x0008},           {&MessageFlags::FileAttach, 0x0010}, {&MessageFlags::KillSent, 0x0080},
    {&MessageFlags::Local, 0x0100},          {&MessageFlags::Hold, 0x0200},       {&MessageFlags::FileRequest, 0x0800},
    {&MessageFlags::ReceiptRequest, 0x1000},
};

inline void ReadFlags(FlagTable table, uint32_t attribute, MessageFlags& flags)
{
    for (const auto& [flag, bits] : table)
        flags.*flag = (attribute & bits) == bits;
}

// `attribute` changed no more than it takes to say `flags`, so that other programs' bits survive.
inline uint32_t WithFlags(FlagTable table, const MessageFlags& flags, uint32_t attribute = 0)
{
    for (const auto& [flag, bits] : table) {
        if (flags.*flag)
            attribute |= bits;
        else if ((attribute & bits) == bits)
            attribute &= ~bits;
    }
    return attribute;
}
