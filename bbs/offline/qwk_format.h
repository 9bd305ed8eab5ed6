#pragma once

// The bytes of QWK packets and of their replies.

#include "bbs/offline/reply.h"

#include <vector>

constexpr size_t QwkBlockSize = 128;

// The first block of MESSAGES.DAT.
std::string QwkProducerBlock();
// A header block and the blocks of the text.
std::string QwkMessage(const MessageHeader& header, const TextLines& text, uint32_t position, uint16_t conference);
// An entry of an index file. Blocks count from 1.
std::string QwkIndexEntry(uint32_t headerBlock);
// A number in the Microsoft binary format.
le32 IEEToMSBIN(float value);

// What CONTROL.DAT says.
struct QwkControl {
    std::string_view SystemName, SysopName, PacketId, UserName;
    MDATE Date;
    uint32_t Messages = 0;
    std::vector<std::string> Conferences; // numbered from 1
};

std::string QwkControlFile(const QwkControl& control);
std::string QwkDoorIdFile();

// The Forum of each reply is its conference number.
std::vector<OfflineReply> ParseQwkReplies(std::string_view bytes);
