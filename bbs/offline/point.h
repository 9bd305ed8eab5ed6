#pragma once

#include "bbs/offline/offline.h"
#include "msgbase/packet.h"

// For callers who run point software: echomail in FidoNet packets, inside an archive that is named like a bundle.
// Their replies come back the same way.
class TPoint : public TOffline {
public:
    using TOffline::TOffline;

    void FetchReply(TReplyStore& store) override;

    // The name of an outgoing archive, less its extension.
    static std::string BundleStem(std::string_view id);

private:
    std::string_view FormatName() const override { return "PointMail"; }
    std::string PacketName() const override { return BundleStem(Id) + TodaysExtension(); }

    void BeginPacket() override;
    void PackMessage(const PacketArea& area, TMsgBase& message, uint32_t position) override;
    void EndPacket() override { Packet.Close(); }

    void FetchPacket(const std::string& name, TReplyStore& store);
    // Empty when no area goes by this tag.
    std::string KeyOfTag(std::string_view tag) const;

    PACKET Packet;
};
