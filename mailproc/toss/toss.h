#pragma once

#include "mailproc/echo/echo_text.h"
#include "mailproc/mail_processor.h"
#include "mailproc/own_address.h"
#include "mailproc/toss/inbound_files.h"
#include "mailproc/toss/toss_store.h"
#include "records/nodes/nodes.h"

#include <deque>

// The state of one import.
struct TMailProcessor::Toss {
    Toss(const TConfig& config, TLog& log) : Store(config, log), Nodes(config.NodelistPath) {}

    // The node's record, which is empty when it has none. Nearly every message has the sender of the last.
    const NODES& RecordOf(NetAddress address)
    {
        if (LookedUp != address)
            Nodes.Read(LookedUp.emplace(address));
        return Nodes;
    }

    // Whether the packet in hand has the password that a record asks of this node, if any does.
    bool HasPasswordOf(NetAddress address)
    {
        const auto& password = RecordOf(address).InPacketPassword;
        return password.empty() || password == Packet.Password;
    }

    // The address of a message's sender, which is nearly always the last one's.
    NetAddress SenderOf(const TAddress& own, std::string_view text)
    {
        if (text != SenderText) {
            SenderText = text;
            Sender = ParseInOwnZone(own, text);
        }
        return Sender;
    }

    // Whether the node's mail comes only by sessions that give a password.
    bool IsProtected(NetAddress address) { return !RecordOf(address).SessionPassword.empty(); }

    TossStore Store;

    std::deque<std::string> Waiting; // names in the inbound
    std::optional<BadPacketNames> BadNames;
    PACKET Packet;
    std::string PacketName; // as it arrived
    std::string PacketPath; // while it is read
    uint64_t Bytes = 0;

    // Only a session that has given its password delivers into the protected inbound. Elsewhere anyone
    // may have written a packet, and named any system as its origin.
    bool InProtectedInbound = false;
    bool FromProtectedOrigin = false; // the packet in hand
    bool ToldUnprotected = false;     // of the packet in hand, in the log

    std::optional<PacketKey> Key; // of the packet in hand

    // Packets that were tossed whole. Each is the only safe copy of its mail until the next commit.
    struct TossedPacket {
        std::string Path;
        std::optional<PacketKey> Key;
    };
    std::vector<TossedPacket> Tossed;
    // Packets whose mail that is not stored only waits for a base that another program holds: the name as
    // each arrived, and its path. Once the rest is on disk, they go back to the inbound for the next pass.
    std::vector<std::pair<std::string, std::string>> Held;
    uint32_t WaitingOfPacket = 0; // messages of the packet in hand that wait so
    // The inbound could not be synced after packets that were stored went, which may then come back. What names
    // them stays in setaside.dat for the next pass.
    bool RemovalsUnsynced = false;

    // For a message that waits, with its packet, for a base that another program holds.
    bool Wait()
    {
        ++WaitingOfPacket;
        return false;
    }
    uint64_t CommittedBytes = 0;

    std::optional<std::string> Area; // the tag of the current run of echomail
    uint32_t TossCount = 0;          // the length of that run
    EchoTrail Trail;                 // of the message in hand

private:
    TNodes Nodes;
    std::optional<NetAddress> LookedUp;
    std::optional<std::string> SenderText;
    NetAddress Sender;
};
