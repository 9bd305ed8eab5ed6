// The least that a toss has to do, for the toss benchmark to measure against: reads the packets of a
// directory, files their echomail by area, writes each area's JAM base with one write and one sync per
// file, and then removes the packets. The bases hold what a toss stores: the headers as the JAM engine
// makes them and each text as its packet carries it behind the AREA line. Nothing is checked.
//
//     toss_floor INBOUND DIRECTORY      the bases are DIRECTORY/TAG.jhr and so on

#include "msgbase/formats/addressing.h"
#include "msgbase/formats/jam_format.h"
#include "msgbase/formats/packet_format.h"
#include "records/support/clock.h"
#include "records/support/file.h"
#include "records/support/path.h"
#include "records/support/text.h"

#include <cstdio>
#include <map>

namespace {

struct AreaFiles {
    std::string Headers = std::string(JamFirstMessage, '\0'), Texts, Index;
    uint32_t Count = 0;

    void Add(const MessageHeader& header, std::string_view text)
    {
        Index.append(AsBytes(JamIndexEntry{.Offset = static_cast<uint32_t>(Headers.size())}));
        Headers += MakeJamHeader(header, ++Count, Texts.size(), text.size());
        Texts.append(text);
    }
};

bool ReadPacket(const std::string& path, std::map<std::string, AreaFiles>& areas)
{
    const auto bytes = File(path, OpenMode::Read).ReadAll();
    if (!bytes || bytes->size() < sizeof(PacketHeader))
        return false;
    const auto envelope = ParsePacketHeader(FromBytes<PacketHeader>(*bytes));
    if (!envelope)
        return false;
    const MDATE arrived = MDATE::Current();
    std::string_view rest = std::string_view(*bytes).substr(sizeof(PacketHeader));
    for (std::optional<PackedMessage> message; (message = ParsePackedMessage(rest));
         rest.remove_prefix(message->Size)) {
        std::string_view text = message->Text;
        if (!text.starts_with(AreaPrefix))
            continue;
        const size_t end = std::min(text.find('\r'), text.size());
        const std::string tag = strupr(text.substr(AreaPrefix.size(), end - AreaPrefix.size()));
        text.remove_prefix(std::min(end + 1, text.size()));

        const PackedHeader& packed = message->Header;
        MessageHeader header;
        header.From = message->From;
        header.To = message->To;
        header.Subject = message->Subject;
        header.FromAddress = FullAddressText({envelope->Origin.Zone, packed.OrigNet, packed.OrigNode});
        header.ToAddress = FullAddressText({envelope->Destination.Zone, packed.DestNet, packed.DestNode});
        header.Written = ParseFidoDate(message->Date, envelope->Date);
        header.Arrived = arrived;
        areas[tag].Add(header, text);
    }
    return true;
}

bool WriteBase(const std::string& prefix, AreaFiles& area)
{
    JamBaseHeader base{.Signature = FixedString<4>(JamSignature),
                       .Created = static_cast<uint32_t>(Now()),
                       .ActiveMessages = area.Count,
                       .BaseNumber = 1};
    area.Headers.replace(0, sizeof(base), AsBytes(base));
    const std::pair<std::string_view, std::string_view> files[] = {
        {".jhr", area.Headers}, {".jdt", area.Texts}, {".jdx", area.Index}, {".jlr", ""}};
    for (const auto& [extension, bytes] : files) {
        File file(prefix + std::string(extension), OpenMode::Truncate);
        if (!file || !file.Write(bytes) || !file.Sync())
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: toss_floor INBOUND DIRECTORY\n", stderr);
        return 2;
    }
    const std::string inbound = argv[1], directory = argv[2];
    std::vector<std::string> packets;
    std::map<std::string, AreaFiles> areas;
    for (const std::string& name : ListDirectory(inbound)) {
        packets.push_back(JoinPath(inbound, name));
        if (!ReadPacket(packets.back(), areas))
            return 1;
    }
    for (auto& [tag, area] : areas) {
        if (!WriteBase(JoinPath(directory, strlwr(tag)), area))
            return 1;
    }
    if (!SyncDirectory(directory))
        return 1;
    for (const std::string& packet : packets) {
        if (!RemoveFile(packet))
            return 1;
    }
    return 0;
}
