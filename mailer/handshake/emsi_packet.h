#pragma once

// The texts of EMSI and IEMSI packets: fields in braces, some of them with sub-fields in brackets.

#include "mailer/handshake/greeting.h"
#include "mailer/session/caller_profile.h"

#include <ctime>

class TConfig;

// The envelope of a packet on the line: "**", the name, four length digits, the text, the CRC digits, CR.
struct EmsiFrameType {
    std::string_view Name;
    int CrcDigits; // four for a CRC-16, eight for a CRC-32

    // `body` is the length digits and the text.
    uint32_t Crc(std::string_view body) const;
};

constexpr EmsiFrameType EmsiDat{"EMSI_DAT", 4}; // between mail systems
constexpr EmsiFrameType EmsiIci{"EMSI_ICI", 8}; // from a caller's terminal program
constexpr EmsiFrameType EmsiIsi{"EMSI_ISI", 8}; // our answer to that

// A packet as it came off the line.
struct EmsiFrame {
    std::string Bytes; // all that arrived behind its name, without the closing CR
    bool Complete = false;
    std::string Text;
    uint32_t ComputedCrc = 0, ReceivedCrc = 0;
};

std::string BuildEmsiDat(const TConfig& cfg, std::string_view password, const Traffic& waiting, time_t now);
Greeting ParseEmsiDat(std::string_view text);
// The bytes of an EMSI_DAT, whole or not, with a star for each byte of its password.
std::string MaskEmsiPassword(std::string_view bytes);

std::string BuildEmsiIsi(const TConfig& cfg, time_t now);
// Adds what the packet tells to `caller`; it clears no flag.
void ParseEmsiIci(std::string_view text, CallerProfile& caller);
