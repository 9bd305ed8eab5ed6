/*
 * Writes the caller's messages into a single FidoNet packet and reads replies out of the packets
 * in the work directory. On the way out, PackMessage marks each text with an AREA line; on the way
 * in, FetchPacket takes that line off and KeyOfTag turns it back into an area key for the reply
 * store. Both directions name an area through TagOf, so they must go on sharing it.
 */
#include "bbs/offline/point.h"

#include "bbs/messages/reading.h"
#include "bbs/offline/reply_store.h"
#include "records/config/config.h"
#include "records/support/clock.h"
#include "records/support/crc.h"
#include "records/support/format.h"
#include "records/support/text.h"

namespace {

// An area without an echo tag goes by its key, so it can still be named in a packet and found
// again.
std::string_view TagOf(const MESSAGE& area)
{
    return area.EchoTag.empty() ? area.Key.View() : area.EchoTag.View();
}

void RemoveTrail(TextLines& text)
{
    text.RemoveIf([](std::string_view line) { return line.starts_with("SEEN-BY: ") || IsKludge(line, "PATH: "); });
}

// Takes the AREA line out of a text. Empty when it has none.
std::string TakeTag(TextLines& text)
{
    if (!HasAreaLine(text))
        return {};
    const std::string tag = text.First()->substr(AreaPrefix.size());
    text.Remove();
    return tag;
}

} // namespace

// ReplyUpload also uses this stem to recognise outgoing archives that were left in the home
// directory.
std::string TPoint::BundleStem(std::string_view id)
{
    return Format("%08lX", StringCrc32(id));
}

void TPoint::BeginPacket()
{
    if (!Cfg.Addresses.Entries().empty())
        Packet.FromAddress = Packet.ToAddress = FixedString<64>(Cfg.Addresses.Main().Text());
    if (!Packet.Open(WorkDir.PathOf(Format("%08lX.PKT", Now())), PacketScan::Yes))
        WorkDir.NoteFailure();
}

void TPoint::PackMessage(const PacketArea& area, TMsgBase& message, uint32_t)
{
    TextLines& text = message.Text;
    // The old trail goes first, so the text ends up with this system's lines alone: net 280, node
    // 5 gives "SEEN-BY: 280/5" and a PATH kludge with the same pair.
    RemoveTrail(text);
    if (!Cfg.Addresses.Entries().empty()) {
        const NetAddress own = Cfg.Addresses.Main();
        text.Add(Format("SEEN-BY: %u/%u", own.Net, own.Node));
        text.Add(Format("%cPATH: %u/%u", KludgeMark, own.Net, own.Node));
    }
    // The test is true for the first line, so the tag goes to the very top. It comes after the
    // trail, which gives even an empty message a line to insert before.
    if (!text.empty())
        text.InsertBefore([](const auto&) { return true; }, Format("%s%s", AreaPrefix, TagOf(area.Record)));
    if (!Packet.Add(message))
        WorkDir.NoteFailure();
}

void TPoint::FetchReply(TReplyStore& store)
{
    for (const std::string& name : WorkDir.FileNames()) {
        if (ContainsNoCase(name, ".pk"))
            FetchPacket(name, store);
    }
}

void TPoint::FetchPacket(const std::string& name, TReplyStore& store)
{
    PACKET packet(WorkDir.PathOf(name));
    for (uint32_t number = 0; packet.Next(number);) {
        // An unreadable message is passed over and the rest are still fetched. Damage is reported
        // once per packet, after the loop.
        if (!packet.Read(number, ScreenTextWidth))
            continue;
        const std::string tag = TakeTag(packet.Text);
        RemoveTrail(packet.Text);
        // A tag that matches no area yields an empty key, which the store turns down with a notice
        // to the caller.
        store.Store(KeyOfTag(tag), {tag, packet.Header(), packet.Text});
    }
    if (!packet.IsOpen() || packet.Damaged())
        store.ReportDamage(name);
}

std::string TPoint::KeyOfTag(std::string_view tag) const
{
    TMsgData area(Cfg.SystemDirectory());
    for (bool more = area.First(); more; more = area.Next()) {
        if (EqualsNoCase(TagOf(area), tag))
            return area.Key.Str();
    }
    return {};
}
