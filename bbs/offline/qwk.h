#pragma once

#include "bbs/offline/offline.h"

// QWK packets, ID.QWK, and their replies. The conferences are the caller's tagged areas, numbered from 1 in the
// order of the tags, so a reply finds its area only while the caller keeps those as they were.
class TQWK : public TOffline {
public:
    using TOffline::TOffline;

    void FetchReply(TReplyStore& store) override;

private:
    std::string_view FormatName() const override { return "QWK"; }
    std::string PacketName() const override { return Id + ".QWK"; }
    std::vector<PacketArea> AreasToPack() const override { return TaggedAreas(*this); }

    void BeginPacket() override;
    void BeginArea(const PacketArea& area) override;
    void PackMessage(const PacketArea& area, TMsgBase& message, uint32_t position) override;
    void EndPacket() override;

    void AppendBlocks(std::string_view blocks);

    uint32_t NextBlock = 1;
};
