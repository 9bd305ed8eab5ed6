#pragma once

#include "bbs/context.h"
#include "bbs/offline/packet_directory.h"
#include "msgbase/msg_base.h"
#include "records/areas/message_areas.h"
#include "records/users/message_tags.h"

class TReplyStore;

// An area that goes into a packet: tagged by the caller, who may read it.
struct PacketArea {
    uint16_t Number = 0; // each format counts in its own way
    MESSAGE Record;
    MSGTAG Tag;
};

struct MessageCount {
    uint32_t Messages = 0;
    uint32_t Personal = 0; // those of them that are addressed to the caller
};

// The frame of every offline packet: which messages go into it, and what the caller sees meanwhile. A format
// derives from this, and writes and reads nothing but its own bytes. An object serves one packet.
class TOffline : protected BbsContext {
public:
    TOffline(const BbsContext& context, PacketDirectory& workDir);
    virtual ~TOffline() = default;

    // Shows what the tagged areas hold. True when the caller wants it.
    bool Prescan();
    // Packs that and hands it over. The last-read pointers move only if the packet does not get lost on the way.
    void Create(std::string_view homeDir);

    // Passes on the replies of this format that lie in the work directory.
    virtual void FetchReply(TReplyStore&) {}

protected:
    // For the log.
    virtual std::string_view FormatName() const = 0;
    virtual std::string PacketName() const = 0;
    // In the packet's order. Unless overridden, that of the caller's tags, numbered from 1.
    virtual std::vector<PacketArea> AreasToPack() const;

    virtual void BeginPacket() {}
    virtual void BeginArea(const PacketArea&) {}
    // The base's current message, whose text the format may change.
    virtual void PackMessage(const PacketArea& area, TMsgBase& message, uint32_t position) = 0;
    virtual void EndArea(const PacketArea&) {}
    virtual void EndPacket() {}

    // The caller's tags that are switched on, whatever has become of their areas.
    std::vector<MSGTAG> Tagged() const;
    // Leaves the text as a person reads it: without kludges and SEEN-BY lines.
    static const TextLines& VisibleText(TMsgBase& message);
    // ".su0" to ".sa0".
    static std::string TodaysExtension();

    const std::string Id;
    PacketDirectory& WorkDir;
    MessageCount InArea, InPacket;

private:
    // Calls `take` with the header of each new message loaded, and counts those that it took, until the packet
    // holds `limit`. Returns the number of the last message that was looked at.
    uint32_t Scan(const PacketArea& area, uint32_t limit, const std::function<bool(TMsgBase&, uint32_t)>& take);
    bool IsWanted(const MessageHeader& message, const MSGTAG& tag) const;
    void ShowNewMessages(const std::vector<PacketArea>& areas);

    void PackAll(std::vector<PacketArea>& areas);
    uint32_t PackArea(const PacketArea& area);
    void ShowProgress(uint32_t packed);
    void MovePointers(const std::vector<PacketArea>& packed);

    const uint32_t MaxMessages;
    uint32_t ToPack = 0;
    size_t ProgressPos = 0;
};

// What the files of a packet and of its replies are named after.
std::string PacketId(const TConfig& config);

// The areas of the caller's tags that are switched on, less those that are gone or closed to the caller. Each has
// the number of its tag, counted from 1.
std::vector<PacketArea> TaggedAreas(const BbsContext& context);
