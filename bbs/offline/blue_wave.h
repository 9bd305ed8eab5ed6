#pragma once

#include "bbs/offline/blue_wave_format.h"
#include "bbs/offline/offline.h"

// BlueWave packets, ID.su0 to ID.sa0, and their replies. An area's number is its place among all the system's areas.
class TBlueWave : public TOffline {
public:
    using TOffline::TOffline;

    void FetchReply(TReplyStore& store) override;

private:
    std::string_view FormatName() const override { return "BlueWave"; }
    std::string PacketName() const override { return Id + TodaysExtension(); }
    std::vector<PacketArea> AreasToPack() const override;

    void BeginPacket() override;
    void BeginArea(const PacketArea& area) override;
    void PackMessage(const PacketArea& area, TMsgBase& message, uint32_t position) override;
    void EndArea(const PacketArea& area) override;

    // Without their tags.
    std::vector<PacketArea> ReadableAreas() const;
    InfHeader MakeInfHeader() const;

    MixRecord Mix;
    uint32_t TextSize = 0;
};
