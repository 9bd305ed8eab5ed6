#include "mailproc/echo/scan_record.h"
#include "mailproc/mail_processor.h"
#include "mailproc/outbound_packet.h"
#include "mailproc/own_address.h"
#include "mailproc/pass_lock.h"
#include "mailproc/robots/area_manager.h"
#include "msgbase/formats/addressing.h"
#include "msgbase/open_base.h"
#include "records/outbound/flow_list.h"
#include "records/support/path.h"
#include "records/support/text.h"

#include <set>

namespace {

constexpr uint32_t ProgressStep = 10;

char FlavourOf(const MessageFlags& message)
{
    if (message.Crash)
        return Flavours::Crash;
    if (message.Direct)
        return Flavours::Direct;
    return message.Hold ? Flavours::Hold : Flavours::Normal;
}

bool NamesNoSystem(NetAddress address)
{
    return address.Net == 0 && address.Node == 0;
}

// Only our own points fetch their mail here. Any other is reached through its boss.
NetAddress ReceiverOf(const TAddress& own, NetAddress destination)
{
    return own.Contains(destination.Boss()) ? destination : destination.Boss();
}

void Address(TMsgBase& message, MessageRoute route, NetAddress packetOrigin)
{
    route.StoreIn(message);
    // Without an INTL line, mail within a foreign zone would seem to come from the zone of our packet.
    if (route.Origin.Zone != packetOrigin.Zone && KludgeValue(message.Text, IntlKeyword).empty())
        PrependLine(message.Text, route.IntlLine());
}

} // namespace

// A netmail in its destination's packet, until the base notes that it went. The packet stays locked meanwhile,
// so that no line sends it before the message can be taken back out.
struct PackedNetMail {
    FileLock Lock;
    std::string Path;
    // Of the file before the message: none when it held no mail. Not known when the packet ended with the message
    // already.
    std::optional<std::optional<uint64_t>> Length;
};

// The destinations' packets. A kill may come after a message went into one and before the base noted that it
// went: the packet then ends with it, and so each packet is looked into before a run first adds to it. A failure
// is not a kill: what went into a packet and could not be noted goes back out of it, so the next pack sends it once.
class NetMailPackets {
public:
    NetMailPackets(const TConfig& config, TLog& log) : Cfg(config), Log(log) {}

    std::optional<PackedNetMail> Append(const TMsgBase& message, NetAddress origin, NetAddress receiver)
    {
        const std::string path = LayoutOf(Cfg).PacketFile(receiver, FlavourOf(message));
        if (Stuck.contains(path))
            return std::nullopt;
        // A line that has just sent this packet deletes it under the same lock, and only if it has not grown.
        BuildPath(DirectoryOf(path));
        PackedNetMail packed{File(path, OpenMode::OpenOrCreate).Lock(), path, std::nullopt};
        if (!packed.Lock)
            return std::nullopt;
        if (Looked.insert(path).second && LastContentIn(path) == ContentOf(message)) {
            // The kill may have come before it was on disk.
            if (File(path, OpenMode::Update).Sync())
                return packed;
            TakeBack(packed);
            return std::nullopt;
        }
        PACKET packet;
        if (!OpenOutboundPacket(packet, path, Cfg, origin, receiver)) {
            if (StatusOf(path).value_or(FileStatus{}).Size <= sizeof(PacketHeader) + PacketEnd.size())
                RemoveFile(path); // it holds no mail, and would cause a call
            return std::nullopt;
        }
        if (!packet.IsNew() && !packet.Repair())
            return std::nullopt;
        packed.Length = packet.IsNew() ? std::nullopt : std::optional(packet.Length() + PacketEnd.size());
        if (packet.Add(message) && packet.Sync())
            return packed;
        packet.Close();
        TakeBack(packed);
        return std::nullopt;
    }

    // Takes the message back out of its packet. Where that cannot be done, the packet gets no more in this pass:
    // it then ends with the message, which the next pack finds there.
    void TakeBack(const PackedNetMail& packed)
    {
        if (packed.Length && CutBack({{packed.Path, *packed.Length}}))
            return;
        if (packed.Length)
            Log.Write("!Unable to take a netmail back out of %s", packed.Path);
        Stuck.insert(packed.Path);
    }

private:
    const TConfig& Cfg;
    TLog& Log;
    std::set<std::string, std::less<>> Looked, Stuck;
};

void TMailProcessor::ExportNetMail()
{
    const FileLock pass = LockMailPass(Cfg, Log);
    if (!pass)
        return;
    Display.ClearList();
    const auto base = OpenMsgBase(Cfg, SpecialArea::NetMail);
    if (!base)
        return Log.Write("!Unable to open %s", Cfg.NetMailPath);
    base->Lock();
    Log.Write("#Packing from %s (%lu msgs)", Cfg.NetMailPath, base->Number());
    Display.ClearStatus();
    Display.ShowActivity("Exporting from %s", Cfg.NetMailPath);

    NetMailPackets packets(Cfg, Log);
    uint32_t packed = 0;
    for (uint32_t number = 0; base->Next(number);) {
        if (!base->Read(number, WholeLines))
            continue;
        if (const uint32_t position = base->UidToMsgn(number); position % ProgressStep == 0)
            Display.ShowProgress(position, base->Number());
        const NetAddress destination = ParseInOwnZone(Cfg.Addresses, base->ToAddress);
        if (Cfg.Addresses.Contains(destination))
            AnswerRequest(*base, number);
        else if (!base->Sent && ExportNetMessage(*base, number, destination, packets))
            ++packed;
    }
    // The packets are on disk already; a mark that is lost would send its netmail again.
    if (!base->UnLock() || !base->Sync())
        Log.Write("!Unable to write %s", Cfg.NetMailPath);
    Log.Write(":  Packed=%lu", packed);
    Display.ClearStatus();
}

// Hands the current message, which is for this system, to a robot if it is written to one. The replies go to
// the end of the base, where the same scan meets them.
void TMailProcessor::AnswerRequest(TMsgBase& base, uint32_t number)
{
    const bool areafix = TAreaManager::IsAreafix(base.To);
    if (base.Received || !(areafix || TAreaManager::IsRaid(base.To)))
        return;
    // Without its mark, a request would be carried out again by every pass.
    base.Sent = base.Received = true;
    if (!base.WriteHeader(number))
        return Log.Write("|Unable to mark netmail #%lu as received", base.UidToMsgn(number));
    TAreaManager robot(Cfg, Log);
    if (areafix)
        robot.ProcessAreafix(base);
    else
        robot.ProcessRaid(base);
}

// The message is the current one of `base`, and stays unsent there unless all of it is in the outbound.
bool TMailProcessor::ExportNetMessage(TMsgBase& base, uint32_t number, NetAddress destination, NetMailPackets& packets)
{
    const uint32_t position = base.UidToMsgn(number);
    Display.AddLine("%6lu %-22.22s %-12.12s %s", position, "Netmail", StorageName(Cfg.NetMailStorage),
                    destination.Text());
    if (NamesNoSystem(destination) || Cfg.Addresses.Entries().empty()) {
        Log.Write("!Netmail #%lu is not sent: %s has no address", position,
                  NamesNoSystem(destination) ? "it" : "this system");
        return false;
    }

    const NetAddress origin = OwnAddressToward(Cfg.Addresses, destination);
    const NetAddress receiver = ReceiverOf(Cfg.Addresses, destination);
    const NetAddress sender = ParseInOwnZone(Cfg.Addresses, base.FromAddress);
    Address(base, {NamesNoSystem(sender) ? origin : sender, destination}, origin);
    const std::optional<PackedNetMail> appended = packets.Append(base, origin, receiver);
    if (!appended || !ListAttaches(base, destination, receiver)) {
        if (appended)
            packets.TakeBack(*appended);
        Log.Write("!Netmail #%lu is not sent: unable to write the outbound of %s", position, receiver.Text());
        return false;
    }

    base.Sent = true;
    if (base.KillSent ? base.Delete(number) : base.WriteHeader(number))
        return true;
    // How far the base got is what the next pack goes by.
    if (base.ReadHeader(number) && !base.Sent) {
        packets.TakeBack(*appended);
        Log.Write("|Unable to mark netmail #%lu as sent: it goes with the next pack", position);
        return false;
    }
    Log.Write("|Unable to mark netmail #%lu as sent", position);
    return true;
}

bool TMailProcessor::ListAttaches(const TMsgBase& message, NetAddress destination, NetAddress receiver)
{
    // A flow line can send, delete or truncate any file, so only what was written here may make one.
    if (!message.FileAttach || !message.Local)
        return true;
    const auto words = SplitWords(message.Subject, " ,;");
    std::vector<FlowEntry> entries;
    std::ranges::transform(words, std::back_inserter(entries), ParseFlowEntry);
    if (!AddToFlowList(LayoutOf(Cfg).FlowFile(receiver, FlavourOf(message)), entries))
        return false;
    for (const std::string_view word : words)
        Log.Write("+  Sending attach %s to %s", word, destination.Text());
    return true;
}
