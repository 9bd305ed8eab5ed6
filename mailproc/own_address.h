#pragma once

// Which of the system's addresses stands for it where.

#include "records/config/address.h"

// The first own address in the zone, else the main one.
NetAddress OwnAddressInZone(const TAddress& own, uint16_t zone);
// The origin of a netmail packet: the own address with the destination's zone, net and node, else as above.
NetAddress OwnAddressToward(const TAddress& own, NetAddress destination);

// The zone of a packet that names none: that of the own address that it is for, else the main address's.
uint16_t ZoneOfPacket(const TAddress& own, NetAddress destination);

// An address text of a message. One without a zone lies in the main address's.
NetAddress ParseInOwnZone(const TAddress& own, std::string_view text);
