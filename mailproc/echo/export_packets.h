#pragma once

#include "mailproc/echo/echo_area.h"
#include "msgbase/packet.h"
#include "records/support/log.h"

#include <map>

// The links' export packets (*.xpr), which stay open from one message to the next. Hold the pass lock.
// Failures are logged.
class ExportPackets {
public:
    ExportPackets(const TConfig& config, TLog& log) : Cfg(config), Log(log) {}

    // Appends the message, whose addresses become those of the route.
    [[nodiscard]] bool Add(const EchoRoute& route, TMsgBase& message);

    // Sets the disk to work without waiting for it.
    void StartSync();
    // True when all that was added since the last call is on disk.
    [[nodiscard]] bool Sync();

private:
    struct OpenPacket {
        PACKET Packet;
        bool Changed = false;
    };

    OpenPacket* Open(const EchoRoute& route);
    void SyncOne(NetAddress destination, OpenPacket& open);
    std::string PathOf(NetAddress destination) const;

    const TConfig& Cfg;
    TLog& Log;
    std::map<NetAddress, OpenPacket> Packets;
    bool Intact = true;
};
