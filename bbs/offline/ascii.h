#pragma once

#include "bbs/offline/offline.h"

// Packets for callers without an offline reader: ID.MSG, with one text file for each area. They have no replies.
class TAscii : public TOffline {
public:
    using TOffline::TOffline;

private:
    std::string_view FormatName() const override { return "Ascii"; }
    std::string PacketName() const override { return Id + ".MSG"; }

    void BeginArea(const PacketArea& area) override;
    void PackMessage(const PacketArea& area, TMsgBase& message, uint32_t position) override;
};
