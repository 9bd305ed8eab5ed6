#pragma once

// The mail that waits in an inbound directory, and the names under which it is set aside.

#include "records/outbound/layout.h"

#include <string>
#include <string_view>
#include <vector>

// Whether a line is still receiving the file, and so holds its lock.
bool IsArriving(std::string_view path);

// The names of the files of one kind that have arrived, oldest first.
std::vector<std::string> WaitingFiles(std::string_view inbound, bool (*isWanted)(std::string_view name));
std::vector<std::string> WaitingPackets(std::string_view inbound);

// The packets that were set aside as bad_pkt.NNN, and have not been given a packet's name since.
std::vector<std::string> SetAsidePackets(std::string_view inbound);

// The packets that wait as held_pkt.NNN.pkt for a base that another program held. Any pass tosses them.
std::vector<std::string> HeldPackets(std::string_view inbound);
// The first path held_pkt.NNN.pkt that is free.
std::string FreeHeldPacketPath(std::string_view inbound);

// Gives out the paths bad_pkt.NNN, counting on from the highest one in the directory.
class BadPacketNames {
public:
    explicit BadPacketNames(std::string_view inbound);

    std::string Next();

private:
    std::string Directory;
    int64_t Number = 0;
};

// The first path bad_arc.NNN that is free.
std::string FreeBadBundlePath(std::string_view inbound);

// Moves the packets that an archiver left in and below `directory` to the inbound, where they replace
// nothing. True when there was at least one, and all of them are there and on disk; otherwise those that it moved
// are removed again, since the bundle still holds them.
[[nodiscard]] bool AdoptPackets(std::string_view directory, std::string_view inbound);
