/*
 * Finds the messages that belong in an offline packet, counts them for the caller, and drives the
 * packing through the steps that a format overrides. Prescan and Create share Scan, which walks an
 * area from its last-read number and keeps the counts in InArea and InPacket. Prescan comes first
 * because it sets ToPack, to which the progress bar is scaled. While packing, the new last-read
 * numbers live in copies of the tags. They reach the user's record only once the packet is
 * delivered, so after a failed delivery the same messages are offered again.
 */
#include "bbs/offline/offline.h"

#include "bbs/messages/reading.h"
#include "bbs/offline/packet_delivery.h"
#include "bbs/session/questions.h"
#include "bbs/terminal/colors.h"
#include "bbs/terminal/embedded.h"
#include "msgbase/open_base.h"
#include "records/config/config.h"
#include "records/outbound/layout.h"
#include "records/support/log.h"
#include "records/users/user_base.h"

#include <utility>

namespace {

constexpr uint32_t NoLimit = UINT32_MAX;
constexpr size_t ProgressWidth = 61;
constexpr char ProgressBlock = '\xdb';

std::vector<MSGTAG> TagsSwitchedOn(const TUser& user)
{
    std::vector<MSGTAG> tags;
    std::ranges::copy_if(user.MsgTag.Entries(), std::back_inserter(tags), &MSGTAG::Tagged);
    return tags;
}

bool TooOld(time_t limit, const MDATE& written)
{
    // A limit of 0 means none. Whole days are compared, so a message written at any hour of the
    // limit's own day is still included.
    return limit != 0 && written.Midnight() < limit;
}

} // namespace

std::string PacketId(const TConfig& config)
{
    return config.OfflinePacketName.empty() ? "offline" : config.OfflinePacketName.Str();
}

std::vector<PacketArea> TaggedAreas(const BbsContext& context)
{
    std::vector<PacketArea> areas;
    TMsgData area(context.Cfg.SystemDirectory());
    for (uint16_t number = 0; const MSGTAG& tag : TagsSwitchedOn(context.User)) {
        // Counted before the area is checked, so a tag that is skipped uses up its number: with
        // the second of three closed, the others get 1 and 3. AreasToPack numbers them afresh as 1
        // and 2.
        ++number;
        if (area.Read(tag.Area) && area.ReadAccess().Admits(context.User))
            areas.push_back({number, area, tag});
    }
    return areas;
}

// A configured maximum of 0 stands for no limit.
TOffline::TOffline(const BbsContext& context, PacketDirectory& workDir) :
    BbsContext(context), Id(PacketId(Cfg)), WorkDir(workDir),
    MaxMessages(Cfg.OfflineMaxMessages != 0 ? Cfg.OfflineMaxMessages.Value() : NoLimit)
{
}

std::vector<MSGTAG> TOffline::Tagged() const
{
    return TagsSwitchedOn(User);
}

std::vector<PacketArea> TOffline::AreasToPack() const
{
    std::vector<PacketArea> areas = TaggedAreas(*this);
    for (uint16_t number = 0; PacketArea & area : areas)
        area.Number = ++number;
    return areas;
}

const TextLines& TOffline::VisibleText(TMsgBase& message)
{
    // The lines are removed from the loaded message itself, and the result refers to that same
    // text, so use it before another message is loaded.
    message.Text.RemoveIf([](std::string_view line) { return IsKludge(line) || StartsWithNoCase(line, "SEEN-BY: "); });
    return message.Text;
}

std::string TOffline::TodaysExtension()
{
    return Format("%s0", ArcFlags[LocalTime().tm_wday]);
}

bool TOffline::IsWanted(const MessageHeader& message, const MSGTAG& tag) const
{
    const MessageReader caller = ReaderOf(User);
    // A message to the caller passes even when it is older than the day in the tag. Others must be
    // both readable and recent enough.
    return caller.IsReceiverOf(message) || (caller.MayRead(message) && !TooOld(tag.OlderMsg, message.Written));
}

// The base is not locked, since the caller's line may hold up the progress bar for any length of time.
uint32_t TOffline::Scan(const PacketArea& area, uint32_t limit, const std::function<bool(TMsgBase&, uint32_t)>& take)
{
    uint32_t number = area.Tag.LastRead;
    const auto base = StoresMessages(area.Record.Storage) ? OpenAreaBase(*this, area.Record) : nullptr;
    // The limit is tested before Next moves the number. When the packet is full, the number
    // therefore rests on the last message taken, and the next packet begins right behind it.
    // Messages passed over do move the number, and an area without a base returns its old one.
    while (base && InPacket.Messages < limit && base->Next(number)) {
        if (!base->ReadHeader(number) || !IsWanted(*base, area.Tag) || !take(*base, number))
            continue;
        for (MessageCount* count : {&InArea, &InPacket}) {
            ++count->Messages;
            // The header is consulted once more after `take`, so a `take` that returns true must
            // leave the message loaded.
            count->Personal += ReaderOf(User).IsReceiverOf(*base);
        }
    }
    return number;
}

bool TOffline::Prescan()
{
    const std::vector<PacketArea> areas = TaggedAreas(*this);
    InPacket = {};
    if (!User.MsgTag.Entries().empty())
        ShowNewMessages(areas);
    Log.Write(":OLR Prescan: %u Areas, %lu Messages", areas.size(), InPacket.Messages);
    Embedded.Printf("\n" IN_LIGHT_GREEN "Total messages found: %lu\n\n", InPacket.Messages);

    ToPack = std::min(InPacket.Messages, MaxMessages);
    if (ToPack == 0) {
        Embedded.Printf(IN_LIGHT_MAGENTA "No messages found to download!\n" LINGER);
        return false;
    }
    if (ToPack < InPacket.Messages)
        Embedded.Printf(IN_LIGHT_MAGENTA "Too much messages. Only the first %lu will be packed!\n\n" LINGER, ToPack);
    return Embedded.Ask(IN_LIGHT_CYAN "Do you want to download these messages", Answer::Yes) == Answer::Yes;
}

void TOffline::ShowNewMessages(const std::vector<PacketArea>& areas)
{
    Embedded.BufferedPrintf("\n" IN_LIGHT_GREEN "Forum\x19 \x0a Description\x19 \x26 Msgs. Pers.\n");
    Embedded.BufferedPrintf(IN_WHITE RULE("\x0f") " " RULE("\x31") " " RULE("\x05") " " RULE("\x05") "\n");
    for (const PacketArea& area : areas) {
        Embedded.Printf(IN_LIGHT_CYAN "%-15.15s " IN_YELLOW "%-49.49s ", area.Record.Key, area.Record.Display);
        InArea = {};
        // Counts without a limit, so that the caller can be told how many messages there are
        // beyond the maximum.
        Scan(area, NoLimit, [](TMsgBase&, uint32_t) { return true; });
        Embedded.Printf("%5lu %5lu\n", InArea.Messages, InArea.Personal);
    }
}

void TOffline::Create(std::string_view homeDir)
{
    Log.Write("+Preparing %s packet", FormatName());
    if (!WorkDir.Clear())
        return Log.Write("!Path Error: %s", WorkDir.Path());

    const std::string name = PacketName();
    Embedded.BufferedPrintf("\n" IN_LIGHT_GREEN "Preparing %s packet...\n\n", name);
    Embedded.Printf(IN_WHITE "0%%    10%%  20%%   30%%   40%%   50%%   60%%   70%%   80%%   90%%   100%%\n"
                             "|-----|-----|-----|-----|-----|-----|-----|-----|-----|-----|\r");
    std::vector<PacketArea> areas = AreasToPack();
    PackAll(areas);
    Log.Write("*Packed %ld messages (%ld personal)", InPacket.Messages, InPacket.Personal);

    if (InPacket.Messages != 0 && DeliverPacket(*this, WorkDir, homeDir, name))
        MovePointers(areas);
}

// Leaves in each area's tag the number that the packet reaches.
void TOffline::PackAll(std::vector<PacketArea>& areas)
{
    InPacket = {};
    BeginPacket();
    for (PacketArea& area : areas) {
        InArea = {};
        // Once the packet is full, the remaining areas are not opened and keep their old pointer,
        // so their messages wait for the next packet.
        if (InPacket.Messages < MaxMessages)
            area.Tag.LastRead = PackArea(area);
        Log.Write(":  Area %s, %ld msgs. (%ld personal)", area.Record.Key, InArea.Messages, InArea.Personal);
    }
    EndPacket();
    WorkDir.CloseFiles();
}

uint32_t TOffline::PackArea(const PacketArea& area)
{
    BeginArea(area);
    const uint32_t reached = Scan(area, MaxMessages, [&](TMsgBase& base, uint32_t number) {
        // Scan has read the header alone. This loads the message and checks the access again, and
        // a refusal keeps it out of the counts.
        if (!LoadReadable(base, number, User))
            return false;
        PackMessage(area, base, base.UidToMsgn(number));
        // Scan counts the message only after this function returns, hence the 1.
        ShowProgress(InPacket.Messages + 1);
        return true;
    });
    // The counts in InArea are complete only now, and a format may write them out here.
    EndArea(area);
    WorkDir.CloseFiles();
    return reached;
}

void TOffline::ShowProgress(uint32_t packed)
{
    // More messages may have come in since they were counted.
    const size_t blocks = packed * ProgressWidth / std::max(ToPack, packed);
    // Draws only when the bar grows. With 200 messages to pack, the 100th and the 101st both give
    // 30 blocks and the 102nd gives 31.
    if (std::exchange(ProgressPos, blocks) != blocks)
        Embedded.Printf("\r%s", std::string(blocks, ProgressBlock));
}

void TOffline::MovePointers(const std::vector<PacketArea>& packed)
{
    // Areas that the packet did not get to are stored with the number they had.
    for (const PacketArea& area : packed)
        StoreLastRead(User, area.Tag.Area, area.Tag.LastRead);
    StoreUser(*this);
}
