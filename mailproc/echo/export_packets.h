#pragma once

#include "mailproc/echo/echo_area.h"
#include "msgbase/packet.h"
#include "records/support/log.h"

#include <map>
#include <span>

// Where a packet ends, as its file's length; none when it does not exist.
struct PacketLength {
    std::string Path;
    std::optional<uint64_t> Length;
};

// The links' export packets (*.xpr), which stay open from one message to the next. Hold the pass lock.
// Failures are logged.
class ExportPackets {
public:
    enum class Writing {
        AtOnce,
        // The messages wait in memory until they are synced, which a kill before that loses: for a
        // caller that claims nothing of them until Sync says that they are on disk.
        AtSync
    };

    // A kill may come after a message went into the links' packets and before the caller noted that it went.
    // A caller that then hands the message again may have the packets pass over the copies that they end
    // with already.
    enum class Repeats { Write, PassOver };

    ExportPackets(const TConfig& config, TLog& log, Writing writing = Writing::AtOnce,
                  Repeats repeats = Repeats::Write) :
        Cfg(config),
        Log(log), MostOpen(RoomForPackets()), Gathering(writing == Writing::AtSync),
        PassingOver(repeats == Repeats::PassOver)
    {
    }

    // Appends the message, whose addresses become those of the route.
    [[nodiscard]] bool Add(const EchoRoute& route, TMsgBase& message);
    // The same for each route in turn; the number of packets that took it.
    [[nodiscard]] size_t Add(std::span<const EchoRoute* const> routes, TMsgBase& message);

    // Where the packets of the routes end, so that what is added after this can be cut off again. Opens those
    // that exist, which cuts off what a crash left behind their last whole message. Nothing when one of them
    // cannot be opened. Call it when nothing was added since the last Sync.
    std::optional<std::vector<PacketLength>> Lengths(std::span<const EchoRoute* const> routes);

    // Sets the disk to work without waiting for it.
    void StartSync();
    // True when all that was added since the last call is on disk. After a failure the mail since the
    // last call may be in no packet, or in some of them.
    [[nodiscard]] bool Sync();
    // After a failed Sync: cuts every packet that was written since the last Sync that succeeded back to where it
    // ended then, and removes those that it made, so that the mail since is in none of them.
    [[nodiscard]] bool TakeBack();
    // Closes every packet, after a Sync, so that their files may be changed behind this.
    void Forget();

private:
    struct OpenPacket {
        PACKET Packet;
        bool Changed = false;
        std::optional<uint32_t> Last; // the content of the message that it ended with when it was opened
    };

    // What is known of a packet that was closed to make room, to take it up again cheaply.
    struct ClosedPacket {
        uint64_t Length = 0;
        std::optional<uint32_t> Last;
        bool Unsynced = false; // its file has mail that the next Sync puts on disk
    };

    // As many packets as the descriptors allow beside the bases of a toss, within a bound on the memory that
    // they gather. The process may have more descriptors than it starts with, up to its hard limit.
    static size_t RoomForPackets();
    OpenPacket* Open(const EchoRoute& route);
    bool NoteUnsynced(NetAddress destination, OpenPacket& open);
    void Close(std::map<NetAddress, OpenPacket>::node_type packet);
    bool Reopen(NetAddress destination, OpenPacket& open);
    void SyncOne(NetAddress destination, OpenPacket& open);
    std::string PathOf(NetAddress destination) const;

    const TConfig& Cfg;
    TLog& Log;
    size_t MostOpen;
    std::map<NetAddress, OpenPacket> Packets;
    std::map<NetAddress, ClosedPacket> Closed;
    // Where each packet written since the last Sync that succeeded ended then.
    std::map<NetAddress, PacketLength> Unsynced;
    std::string Packed; // the message in hand, kept to spare an allocation for each
    bool Gathering;
    bool PassingOver;
    bool Intact = true;
};
